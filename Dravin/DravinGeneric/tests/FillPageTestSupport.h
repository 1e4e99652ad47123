#pragma once
// The fill, void and raft pages and the fill style dialogs on templates of the tests' own (the voids and
// rafts pages use the library's): concrete fill parameters with their own passes and bridge controllers, and
// a fixture that runs pages in an operation sheet worked by the scripted user.
#include "Baskel/Strategies/Fill/FillToolpathParams.h"
#include "Baskel/Strategies/SpiralToolpathParams.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/dialogs/DravinPropSheet.h"
#include "Dravin/DravinGeneric/tests/PageTemplateControls.h"
#include "Dravin/DravinGeneric/tests/SheetTestSupport.h"
#include "Dravin/DravinGeneric/tests/ToolpathFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::string FillPageTestResources()
{
    return std::string(R"(
[strings]
7001 = Fill parameters
# a fill page with every control of the fill pages
[dialog 7400]
caption = Fill
rect = 0 0 400 300
control = 18024 checkbox 8 8 100 20 Fill
control = 18287 combo 8 32 120 20
control = 18288 button 130 32 60 20 Style
control = 18289 checkbox 8 56 100 20 Link with rapids
control = 18290 checkbox 110 56 100 20 Use regions
control = 18291 edit 8 80 60 20
control = 18373 static 70 80 80 20
control = 18293 edit 8 104 60 20
control = 18387 static 70 104 80 20
control = 18294 edit 8 128 60 20
control = 18388 static 70 128 80 20
control = 18295 edit 8 152 60 20
control = 18389 static 70 152 80 20
control = 18292 edit 160 80 60 20
control = 18392 static 222 80 30 20
control = 18296 edit 160 104 60 20
control = 18297 edit 160 128 60 20
control = 18298 edit 160 152 60 20
control = 18147 static 222 152 30 20
control = 18242 picture 260 80 20 20
control = 18273 checkbox 8 176 100 20 Inside out
control = 32776 checkbox 8 200 100 20 Same direction
control = 32777 radiogroup 110 200 60 20 CW
control = 32778 radio 172 200 60 20 CCW
control = 18316 picture 290 8 100 100
# another page to switch to
[dialog 7401]
caption = Other
rect = 0 0 400 300
control = 7402 edit 8 8 60 20
# the fill style dialog
[dialog 7410]
caption = Fill style
rect = 0 0 300 200
control = 18341 edit 8 8 60 20
control = 18306 checkbox 8 32 160 20 Bridges at the passes' speed
control = 18305 edit 8 56 60 20
control = 18135 static 70 56 50 20
control = 18316 picture 180 8 100 100
control = 1 button 120 160 80 26 OK
control = 2 button 210 160 80 26 Cancel
# the planar-slice fill style dialog
[dialog 7411]
caption = Planar slice fill style
rect = 0 0 300 200
control = 18404 edit 8 8 60 20
control = 7412 edit 8 32 60 20
control = 18316 picture 180 8 100 100
control = 1 button 120 160 80 26 OK
control = 2 button 210 160 80 26 Cancel
# the planar-slice process page: the void section without the optional fields
[dialog 7420]
caption = Process
rect = 0 0 400 300
)") + kVoidSectionControls + R"(control = 18311 edit 8 104 80 20
control = 18344 static 90 104 80 20
control = 18345 static 90 128 80 20
)";
}

// Fill parameters with a passes controller at 1200 and a bridge controller at 500.
class PageFillParams : public FillToolpathParams
{
public:
    PageFillParams() : BridgeableParams(true), FillToolpathParams(true, m_passes) {}

    ControllerParams const& GetcFillProcessParams() const override { return m_passes; }
    ControllerParams& GetFillProcessParams() override { return m_passes; }
    ControllerParams const& GetcBridgeProcessParams() const override { return m_bridge; }
    ControllerParams& GetBridgeProcessParams() override { return m_bridge; }

    toolpathtest::TestController m_passes{1200.0};
    toolpathtest::TestController m_bridge{500.0};
};

class FillPageTest : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        UseTemplates(FillPageTestResources(), L"fill-page-test.rsc");
    }
    // Runs the pages in an operation sheet; the steps end with the button given.
    INT_PTR RunPages(std::vector<CPropertyPage*> const& pages, int closingButton = IDOK)
    {
        DravinPropSheet sheet(7001);
        return RunSheet(sheet, pages, closingButton);
    }

    PageFillParams fill;
    SpiralToolpathParams spiral{true, fill.m_passes};
    TestEngineParams engineParams;
    MCAMOp op{MCAMOp::OperationInfo{}, engineParams};
};
