/*
 * Runs a property page against dialog templates written here as text, so that a test can work its
 * controls and see what it stores. SetUp loads the templates and the add-in's resource file, a
 * test queues its user steps, and RunPageAlone plays them in a sheet holding just that page.
 * AddChains fills an operation with chains beforehand, and the free functions read a control's
 * text and enabled state while its window exists.
 */
#pragma once
// The add-in's sections on pages of the tests' own templates, with the add-in's and the operation
// library's resources loaded, and the chains an operation holds.
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/tests/SectionTestSupport.h"
#include "Dravin/DravinQUOR/QUORControlIds.h"
#include "Dravin/DravinQUOR/QUORResources.h"
#include "platform/host/sdk/HostUser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A control line holds the id, the kind, then x, y, width and height, and for some a caption:
// 19004 is a check box of 100 by 20 at 8, 56. Pages find their controls by these ids, so an id
// changed in a page must change here too.
inline constexpr char kQUORSectionTestResources[] = R"(
# the four lead-out sections
[dialog 7401]
caption = Lead-outs
rect = 0 0 300 300
background = 200 210 220
control = 19001 checkbox 8 8 100 20 Initial lead-out
control = 19002 edit 8 32 80 20
control = 19003 static 90 32 30 20
control = 19004 checkbox 8 56 100 20 Tangential
control = 19005 edit 8 80 80 20
control = 19006 checkbox 8 104 100 20 Ramp
control = 19007 edit 8 128 80 20
control = 19008 static 90 128 30 20
control = 19009 edit 8 152 80 20
control = 19010 static 90 152 30 20
control = 19011 checkbox 8 176 100 20 Reverse
control = 19012 edit 8 200 80 20
control = 18316 picture 180 8 100 100
# build plane
[dialog 7402]
caption = Plane
rect = 0 0 300 200
control = 273 combo 8 8 120 20
control = 18181 static 130 8 60 20
# pull-back
[dialog 7403]
caption = Pull-back
rect = 0 0 300 300
background = 200 210 220
control = 19020 checkbox 8 8 100 20 Pull back
control = 19021 checkbox 8 32 100 20 Code
control = 19022 checkbox 8 56 100 20 Suppression
control = 19023 checkbox 8 80 100 20 Avoid beads
control = 19024 edit 8 104 80 20
control = 19025 edit 100 104 80 20
control = 19026 static 190 104 30 20
control = 19027 edit 8 128 80 20
control = 19028 edit 100 128 80 20
control = 19029 static 190 128 30 20
control = 19030 edit 8 152 80 20
control = 19031 static 100 152 60 20 Angle
control = 19032 static 8 176 40 20
control = 19033 button 50 176 30 20
control = 19034 button 82 176 30 20
# toolpath start, raft layers and melt reduction
[dialog 7404]
caption = Start
rect = 0 0 300 300
background = 200 210 220
control = 19050 static 8 8 40 20
control = 19051 button 50 8 30 20
control = 19052 button 82 8 30 20
control = 19053 static 8 32 40 20
control = 19054 button 50 32 30 20
control = 19055 button 82 32 30 20
control = 19056 edit 8 56 80 20
control = 19057 checkbox 8 80 100 20 Limit
control = 19058 edit 8 104 80 20
control = 19059 static 90 104 30 20
control = 19040 edit 8 128 80 20
control = 19060 combo 8 152 120 20
control = 19061 edit 8 176 80 20
)";

class QUORSectionTest : public ParameterSectionTest
{
protected:
    void SetUp() override
    {
        ParameterSectionTest::SetUp();
        UseTemplates(kQUORSectionTestResources, L"quor-section-test.rsc");
        HINSTANCE addIn = uistub::LoadResourceFile(DRAVINQUOR_RESOURCES);
        // A failed load leaves SetUp here, before the handle is set. TearDown still runs and
        // clears it either way.
        ASSERT_NE(addIn, nullptr);
        DravinQUOR::SetResourceHandle(addIn);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, so the add-in holds no handle once the base
        // fixture is taken down.
        DravinQUOR::SetResourceHandle(nullptr);
        ParameterSectionTest::TearDown();
    }

    // Runs the page alone in a sheet; the steps end with the button given.
    INT_PTR RunPageAlone(CPropertyPage& page, int closingButton = IDOK)
    {
        // The sheet lives only for this call, so tests copy control texts and states into locals
        // from a user.Do step and compare them afterwards.
        CMFCPropertySheet sheet(L"Large-format page");
        return RunSheet(sheet, {&page}, closingButton);
    }

    // The chains the user makes of single lines, attached to the operation under the type.
    static void AddChains(MCAMOp& op, MCChainType type, int count)
    {
        std::vector<std::vector<int32_t>> chains;
        // Each chain is one line of length 1, and the lines lie 2 apart (a count of 3 gives y 0, 2
        // and 4), so none touches another.
        for (int i = 0; i < count; ++i)
            chains.push_back({hostsdk::AddLine(P3D{0, 2.0 * i, 0}, P3D{1, 2.0 * i, 0})});
        hostsdk::Chain(chains);
        // The selection takes the chains handed over just above, so the two calls must keep this
        // order. A failure here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(op.SelectChainsOfType(type));
    }

    static MCAMOp::OperationInfo QUOROpInfo(int32_t planeId = 1)
    {
        MCAMOp::OperationInfo info;
        info.name = L"Large-format planar slice";
        info.planeId = planeId;
        info.process = 3;
        info.strategy = 1;
        return info;
    }
};

inline std::wstring ControlText(CWnd& page, int id)
{
    return ControlState(page, id).text;
}

inline bool ControlEnabled(CWnd& page, int id)
{
    return ControlState(page, id).enabled;
}
