#pragma once
// The editor's window over a fixture operation: the add-in's resource files loaded from the source tree,
// the operation an additive add-in operation of the chosen owner, selected, and a loop that runs the
// scripted user's steps on the open sheet.
#include "Wexary/LaserParameterEntryPropPage.h"
#include "Wexary/ToolpathInteractionPropPage.h"
#include "Wexary/WexaryDisplayPropPage.h"
#include "Wexary/WexaryPropSheet.h"
#include "Wexary/WexaryResources.h"
#include "Wexary/tests/WexaryFixtures.h"
#include "platform/host/sdk/Events.h"
#include "platform/host/sdk/Messages.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/SuspendWindow.h"

#include <filesystem>
#include <string>

inline HINSTANCE WexaryResourceModule(char const* name)
{
    return uistub::LoadResourceFile(std::filesystem::path(WEXARY_RESOURCE_DIR) /
                                    (std::string(name) + ".rsc"));
}

class WexaryEditorTest : public WexaryTest
{
protected:
    void SetUp() override
    {
        WexaryTest::SetUp();
        module = WexaryResourceModule("WexaryRes");
        ASSERT_NE(module, nullptr);
        Wexary::SetResourceHandle(module);
        Wexary::SetVariantHandle(Wexary::ResourceVariant::WireArc, WexaryResourceModule("WexaryResWA"));
        Wexary::SetVariantHandle(Wexary::ResourceVariant::Laser, WexaryResourceModule("WexaryResLaser"));
        Wexary::SetVariantHandle(Wexary::ResourceVariant::LargeFormat, WexaryResourceModule("WexaryResQUOR"));
        previous = AfxGetResourceHandle();
        AfxSetResourceHandle(module);
        MakeEditable(Op(), L"DravinLaser");
        uistub::ResetSuspendedWindows();
    }
    void TearDown() override
    {
        sheet.reset();
        WexaryTest::TearDown();
        AfxSetResourceHandle(previous);
        Wexary::SetResourceHandle(nullptr);
        for (auto variant : {Wexary::ResourceVariant::WireArc, Wexary::ResourceVariant::Laser,
                             Wexary::ResourceVariant::LargeFormat})
            Wexary::SetVariantHandle(variant, nullptr);
        uistub::ResetSuspendedWindows();
    }

    static void MakeEditable(operation& op, std::wstring const& owner, bool selected = true)
    {
        op.op_type = 16;
        SetText(op.ownerName, owner);
        op.selected = selected ? 1 : 0;
    }

    // The run loaded, then the sheet open on the display page (or the page given) as the editor opens it.
    void OpenSheet(std::vector<nci_bin> records, int page = 0)
    {
        ASSERT_TRUE(Load(std::move(records)));
        sheet = std::make_unique<WexaryPropSheet>(*controller, 1, static_cast<UINT>(page));
        ASSERT_TRUE(sheet->Create());
        sheet->ShowWindow(SW_SHOW);
    }

    // The host's event wait as the editor runs it: the end code a page posts, 0 when the steps ran out.
    static int RunSheet()
    {
        MCEvent event;
        while (get_event(L"", event, MCEventKind::Dialog, 0) == 0)
            if (event.kind == MCEventKind::Dialog)
                return event.code;
        return 0;
    }

    // The controller's selection made of the moves at these indexes of layer 0, in this order.
    void SelectMoves(std::vector<std::size_t> const& indexes)
    {
        controller->ClearSelection();
        for (std::size_t index : indexes)
            controller->AddToSelection(Layer(0).entries.at(index).get());
    }

    HINSTANCE module = nullptr;
    HINSTANCE previous = nullptr;
    std::unique_ptr<WexaryPropSheet> sheet;
};
