// The options dialog's lists and enable rules, and the saving dialog's.
#include "Glorin/CpuFeatures.h"
#include "Glorin/GlorinResources.h"
#include "Glorin/STLPropDlg.h"
#include "Glorin/STLSavingDlg.h"

#include "platform/host/sdk/Events.h"
#include "platform/host/sdk/Host.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WinUser.h"
#include "platform/win/KeyState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Both tests' dialogs take their templates from the resource module set here. The dialogs run
// against a stub host whose state is reset before and after each test, so one test's leftovers
// cannot reach the next.
class OptionsDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostsdk::ResetHost();
        HINSTANCE const module = uistub::LoadResourceFile(GLORIN_RESOURCES);
        // A fatal failure here keeps the test body from running, but TearDown still runs, so it
        // must cope with a handle that was never set.
        ASSERT_NE(module, nullptr);
        SetGlorinResourceHandle(module);
    }
    void TearDown() override
    {
        SetGlorinResourceHandle(nullptr);
        hostsdk::ResetHost();
    }

    static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

    // A processor with the instruction sets' feature bits (AVX2 with FMA), on a system that saves the
    // registers of the sets unless `stateSaved` is false.
    static CpuFeatures Processor(bool avx, bool avx2, bool avx512, bool stateSaved = true)
    {
        // Builds the CPUID answers by hand. Leaf 1 ECX carries AVX in bit 28, FMA in bit 12 and
        // OSXSAVE in bit 27; leaf 7 EBX carries AVX2 in bit 5 and AVX512F in bit 16.
        CpuFeatures features;
        features.highestLeaf = 7;
        // Eight zeroed leaves make index 7 valid and agree with highestLeaf; leaves 2 to 6 stay
        // zero.
        features.leaves.assign(8, CpuFeatures::Registers{});
        features.leaves[1][2] = (avx ? 1u << 28 : 0u) | (avx2 ? 1u << 12 : 0u) | (stateSaved ? 1u << 27 : 0u);
        features.leaves[7][1] = (avx2 ? 1u << 5 : 0u) | (avx512 ? 1u << 16 : 0u);
        // 0xE7 sets bits 0 to 2 and 5 to 7 of the enabled state, which cover the SSE, AVX and
        // AVX-512 registers. Zero means the system saves none of them.
        features.enabledState = stateSaved ? 0xE7 : 0;
        return features;
    }

    // Reads the list's texts in row order, so a comparison checks order as well as content.
    static std::vector<std::wstring> Rows(CComboBox const& list)
    {
        std::vector<std::wstring> rows;
        for (int i = 0; i < list.GetCount(); ++i)
        {
            // CB_GETLBTEXT is given no buffer size, so the longest row and its terminator must fit
            // in these 64 characters.
            wchar_t text[64] = {};
            list.SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            rows.push_back(text);
        }
        return rows;
    }
};
} // namespace

TEST_F(OptionsDialogsTest, TheBackEndListOffersTheBuildsTheProcessorRuns)
{
    struct Case
    {
        CpuFeatures features;
        std::vector<std::wstring> rows;
    };
    // The vector of cases lives until the loop ends, which keeps the processor that the dialog
    // points to valid through DoModal.
    for (Case const& c : std::vector<Case>{
             {Processor(false, false, false), {L"Autodetect", L"CPU - SSE2"}},
             {Processor(true, false, false), {L"Autodetect", L"CPU - SSE2", L"CPU - AVX"}},
             {Processor(true, true, false), {L"Autodetect", L"CPU - SSE2", L"CPU - AVX", L"CPU - AVX2"}},
             {Processor(true, true, true),
              {L"Autodetect", L"CPU - SSE2", L"CPU - AVX", L"CPU - AVX2", L"CPU - AVX512F"}},
             // The bits without the system's saving of the wider registers: none of their builds would run.
             {Processor(true, true, true, false), {L"Autodetect", L"CPU - SSE2"}}})
    {
        GlorinResourceSwitch const resources;
        STLPropDlg dialog;
        dialog.features = &c.features;
        std::vector<std::wstring> rows;
        uistub::ScriptedUser user;
        // The steps are queued first and run inside DoModal. The rows are copied out while the
        // dialog is up and compared once it has closed.
        user.Do([&](HWND) { rows = Rows(dialog.BackendList()); });
        user.Press(IDCANCEL);
        dialog.DoModal();
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(OptionsDialogsTest, TheOptionsFollowTheirEnableRules)
{
    CpuFeatures const features = Processor(true, true, false);
    GlorinResourceSwitch const resources;
    STLPropDlg dialog;
    dialog.features = &features;
    // The flag contradicts the range check set on the next line, so the test can see the dialog
    // turn that check off.
    dialog.layerOptionsAllowed = false;
    dialog.zRangeOn = 1;
    dialog.zLow = 0.0;
    dialog.zHigh = 2.0;
    std::vector<bool> atStart;
    int chosen = -1;
    std::size_t count = 0;
    uistub::ScriptedUser user;
    user.Do(
        [&](HWND window)
        {
            // The order here is the order of the expected values after DoModal: range, back end,
            // layer meshes, tolerance.
            atStart = {Enabled(window, STLPropDlg::IDC_ZRANGE), Enabled(window, STLPropDlg::IDC_BACKEND),
                       Enabled(window, STLPropDlg::IDC_LAYER_MESHES), Enabled(window, STLPropDlg::IDC_TOLERANCE)};
        });
    // The engine: the layer checks off, the lists on.
    user.Press(STLPropDlg::IDC_ENGINE);
    user.Do(
        [&](HWND window)
        {
            EXPECT_FALSE(Enabled(window, STLPropDlg::IDC_LAYER_MESHES));
            EXPECT_FALSE(Enabled(window, STLPropDlg::IDC_LEVEL_PER_LAYER));
            EXPECT_TRUE(Enabled(window, STLPropDlg::IDC_BACKEND));
            EXPECT_TRUE(Enabled(window, STLPropDlg::IDC_DEVICE));
        });
    // Simplification clicked twice keeps the list and the user's choice.
    user.Choose(STLPropDlg::IDC_BACKEND, 2);
    // Two clicks bring the check back to its first state and run its handling both ways. A list
    // refilled on a click would lose the chosen row 2 or grow beyond its four rows.
    user.Press(STLPropDlg::IDC_SIMPLIFY);
    user.Press(STLPropDlg::IDC_SIMPLIFY);
    user.Do(
        [&](HWND)
        {
            chosen = dialog.BackendList().GetCurSel();
            count = static_cast<std::size_t>(dialog.BackendList().GetCount());
        });
    user.MoveSlider(STLPropDlg::IDC_CREASE, 4);
    // OK is what carries the choices into the dialog's fields, which are examined below.
    user.Press(IDOK);
    EXPECT_EQ(dialog.DoModal(), IDOK);

    // The rotary flag: the range check off and cleared.
    EXPECT_EQ(atStart, (std::vector<bool>{false, false, true, false}));
    // The range went in as 1 and comes out as 0, so the check is cleared in the result as well as
    // greyed on screen.
    EXPECT_EQ(dialog.zRangeOn, 0);
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(dialog.backendItem, 2);
    EXPECT_EQ(dialog.useEngine, 1);
    EXPECT_EQ(dialog.creaseAngleIndex, 4);
    EXPECT_EQ(dialog.CreaseSlider().Tics(), (std::vector<int>{0, 1, 2, 3, 4}));
    // The count must hold before Tools()[0] is indexed, hence the fatal assertion.
    ASSERT_EQ(dialog.ToolTips().GetToolCount(), 2);
    EXPECT_EQ(dialog.ToolTips().Tools()[0].text, L"The device the engine runs on");
}

TEST_F(OptionsDialogsTest, ALowerHeightAboveTheUpperLiftsTheUpperOnLeavingTheField)
{
    GlorinResourceSwitch const resources;
    STLPropDlg dialog;
    dialog.zRangeOn = 1;
    dialog.zLow = 0.0;
    dialog.zHigh = 2.0;
    uistub::ScriptedUser user;
    user.Type(STLPropDlg::IDC_ZLOW, L"5");
    // Moving to another field makes the lower height's edit lose focus before OK is pressed. The
    // typed 5 exceeds the upper 2, so the upper becomes 6, one above the new lower height.
    user.Focus(STLPropDlg::IDC_LEVEL);
    user.Press(IDOK);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dialog.zLow, 5.0);
    EXPECT_DOUBLE_EQ(dialog.zHigh, 6.0);
    EXPECT_EQ(dialog.zRangeOn, 1);
}

TEST_F(OptionsDialogsTest, TheSavingDialogTiesItsChecksAndEndsOnlyByItsEvent)
{
    GlorinResourceSwitch const resources;
    STLSavingDlg dialog;
    // Both checks start on, which is the state in which the name edit is enabled.
    dialog.keepMeshes = 1;
    dialog.saveAsOperation = 1;
    dialog.operationName = L"Part";
    // The dialog is created modeless, so no DoModal loop runs and its window lasts until
    // DestroyWindow at the end of the test.
    ASSERT_TRUE(dialog.Create(STLSavingDlg::IDD, nullptr));
    HWND const window = dialog.GetSafeHwnd();
    EXPECT_TRUE(Enabled(window, STLSavingDlg::IDC_NAME));
    {
        uistub::ScriptedUser user;
        // Enter in the name edit neither closes nor posts.
        user.Type(STLSavingDlg::IDC_NAME, L"Kept part");
        user.Key(VK_RETURN);
        user.Do([&](HWND) { EXPECT_TRUE(IsWindow(window)); });
        // Clearing the keep check clears and disables the operation check and the name.
        user.Press(STLSavingDlg::IDC_KEEP);
        user.Do(
            [&](HWND)
            {
                EXPECT_EQ(dialog.saveAsOperation, 0);
                EXPECT_FALSE(Enabled(window, STLSavingDlg::IDC_SAVE_AS_OPERATION));
                EXPECT_FALSE(Enabled(window, STLSavingDlg::IDC_NAME));
            });
        user.Press(IDOK);
        MCEvent event;
        // The queued steps are played while this call waits for the dialog's event; the check on
        // the steps left shows that they were used up.
        ASSERT_EQ(get_event(L"", event, MCEventKind::Dialog, 0), 0);
        EXPECT_EQ(event.code, 1);
        EXPECT_TRUE(user.RanDry() || user.StepsLeft() == 0);
    }
    // OK posts an event but leaves the window standing, so closing it is up to the caller. The
    // name typed before the keep check was cleared is still stored.
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(dialog.keepMeshes, 0);
    EXPECT_EQ(dialog.operationName, L"Kept part");
    dialog.DestroyWindow();
}
