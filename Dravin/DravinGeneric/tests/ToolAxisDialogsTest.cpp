/*
 * Drives the three-axis and five-axis dialogs through window messages, then checks their fields,
 * the settings objects and the page's shared picture. The fixture resets the simulated host and
 * builds a parent page with a picture control before each test, and undoes both afterwards. A test
 * sets up its parameters first, constructs a dialog on them, creates its window with Make and only
 * then sends notifications. The parameters and picture are shared with the dialog, so edits show
 * up in them directly. Host picks are queued before the button click that uses them.
 */
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/tests/ToolAxisFixtures.h"
#include "Dravin/DravinGeneric/toolaxis/AxisLimitsHost.h"
#include "Dravin/DravinGeneric/toolaxis/FiveAxisDialog.h"
#include "Dravin/DravinGeneric/toolaxis/ThreeAxisDialog.h"
#include "Dravin/DravinGeneric/toolaxis/ToolAxisResourceIds.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Planes.h"
#include "platform/ui/Resources.h"
#include "platform/ui/SuspendWindow.h"
#include "platform/ui/WindowSystem.h"

#include <functional>
#include <string>

using namespace toolaxisres;
using toolaxistest::ExpectVectorNear;

namespace
{
// Both ids must match the numbers written in the resource text that SetUp loads, or the template
// or its picture control is not found.
constexpr UINT kAxisPageTemplate = 5100;
constexpr int kAxisPagePicture = 5101;

// The page the dialogs live in: its picture control and the limits callback.
class AxisPageStandIn : public CWnd, public AxisLimitsHost
{
public:
    // Returning a reference lets a test replace or clear the member after the dialog exists and
    // have the next call see the change.
    std::function<void(bool)> const& LimitsCallback() const override { return callback; }
    std::function<void(bool)> callback;
};

class ToolAxisDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostsdk::ResetHost();
        uistub::ResetSuspendedWindows();
        HINSTANCE const module = uistub::LoadResourceText(
            "[dialog 5100]\nrect = 0 0 600 400\ncontrol = 5101 picture 400 10 180 180\n", L"axispage.rsc");
        ASSERT_NE(module, nullptr);
        // The page window has to exist before DDX_Control can find the picture control in it, and
        // before a dialog can take the page as parent.
        page.m_hWnd = uistub::detail::CreateDialogWindow(*uistub::FindDialogTemplate(module, kAxisPageTemplate), &page);
        // FALSE selects the direction from program to controls, which is when DDX_Control attaches
        // the member to its window.
        CDataExchange exchange(&page, FALSE);
        DDX_Control(&exchange, kAxisPagePicture, picture);
    }
    void TearDown() override
    {
        // Dialogs are locals of the test body, so they are already destroyed when their parent
        // window goes here.
        uistub::detail::DestroyDialogWindow(page.m_hWnd);
        uistub::ResetSuspendedWindows();
        hostsdk::ResetHost();
    }

    // The page makes its dialogs from the library's templates.
    static void Make(CDialog& dialog, UINT templateId, CWnd& parent)
    {
        // Held in a local so that the switch lasts through Create, where the template is looked
        // up, and ends on return.
        DravinGeneric::ResourceSwitch const resources;
        // A failed ASSERT leaves Make but not the calling test, which carries on with a dialog
        // that has no window.
        ASSERT_TRUE(dialog.Create(templateId, &parent));
    }

    // The reference casts throw std::bad_cast when a control has another class, so a wrong control
    // type ends the test instead of being misread.
    static MCReal& Real(CDialog& dialog, int id) { return dynamic_cast<MCReal&>(*dialog.GetDlgItem(id)); }
    static MCInt& Int(CDialog& dialog, int id) { return dynamic_cast<MCInt&>(*dialog.GetDlgItem(id)); }
    static CComboBox& Combo(CDialog& dialog, int id) { return dynamic_cast<CComboBox&>(*dialog.GetDlgItem(id)); }

    // The user types into the edit and leaves it.
    static void TypeAndLeave(CDialog& dialog, int id, std::wstring const& text)
    {
        HWND const edit = ::GetDlgItem(dialog.m_hWnd, id);
        ::SetWindowTextW(edit, text.c_str());
        // Setting the text does not commit it; the dialog acts on the EN_KILLFOCUS notification.
        // WM_COMMAND carries the id in the low word, the code in the high word and the control's
        // handle in lParam.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit));
    }
    static void Notify(CDialog& dialog, int id, WORD code)
    {
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, id)));
    }
    static void ChooseRow(CDialog& dialog, int id, int row)
    {
        // SetCurSel does not raise CBN_SELCHANGE by itself, so the notification must follow, once
        // the new row is in place.
        Combo(dialog, id).SetCurSel(row);
        Notify(dialog, id, CBN_SELCHANGE);
    }
    static void Click(CDialog& dialog, int id)
    {
        // BM_SETCHECK changes the mark without a BN_CLICKED. The state is flipped first because
        // the handler is expected to read the new one, as after a real click.
        HWND const button = ::GetDlgItem(dialog.m_hWnd, id);
        ::SendMessageW(button, BM_SETCHECK, ::SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        Notify(dialog, id, BN_CLICKED);
    }
    // IsWindowVisible also needs visible parents, so a false result says something about the
    // control only if the dialog itself is shown.
    static bool Shown(CDialog& dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, id)) != FALSE; }

    static VectorEnt EditedVector(CDialog& dialog)
    {
        return VectorEnt(Real(dialog, kVectorX).GetValue(), Real(dialog, kVectorY).GetValue(),
                         Real(dialog, kVectorZ).GetValue());
    }

    AxisPageStandIn page;
    UIPNGImage picture;
    ThreeAxisParams three{true};
    // FiveAxisParams gets the address of this member, so a test can change the maximum while a
    // dialog is open.
    int32_t maxPasses = 6;
};
} // namespace

TEST_F(ToolAxisDialogsTest, TheThreeAxisVectorAndAnglesFollowEachOther)
{
    ThreeAxisDialog dialog(three, picture);
    Make(dialog, kThreeAxisTemplate, page);
    EXPECT_EQ(Combo(dialog, kMethodCombo).GetCount(), 3);
    EXPECT_EQ(Combo(dialog, kMethodCombo).GetLBText(1), L"Line");

    // The third case by hand: turning +Z by 330 degrees about X gives (0, 0.5, 0.866), and 180
    // degrees about Z then gives (0, -0.5, 0.866). The first two reach -Z by a half turn about X
    // or about Y.
    struct
    {
        std::wstring x, y, z;
        bool useB;
        double a, b, c;
    } const cases[] = {
        {L"0", L"0", L"-1", false, 180, 0, 0},
        {L"0", L"0", L"-1", true, 0, 180, 0},
        {L"0", L"-0.5", L"0.8660254037844386", false, 330, 0, 180},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.useB);
        // The switch is made only when the wanted axis differs from the current one. Both radio
        // buttons are set by hand because BM_SETCHECK on one does not clear the other.
        if ((c.useB ? 1 : 0) != (::SendMessageW(::GetDlgItem(dialog.m_hWnd, kRotateAboutY), BM_GETCHECK, 0, 0) == BST_CHECKED))
        {
            ::SendMessageW(::GetDlgItem(dialog.m_hWnd, c.useB ? kRotateAboutY : kRotateAboutX), BM_SETCHECK, BST_CHECKED, 0);
            ::SendMessageW(::GetDlgItem(dialog.m_hWnd, c.useB ? kRotateAboutX : kRotateAboutY), BM_SETCHECK, BST_UNCHECKED, 0);
            Notify(dialog, c.useB ? kRotateAboutY : kRotateAboutX, BN_CLICKED);
        }
        // Each component is committed separately, so the angles are compared only after the third;
        // before that the vector mixes old and new components.
        TypeAndLeave(dialog, kVectorX, c.x);
        TypeAndLeave(dialog, kVectorY, c.y);
        TypeAndLeave(dialog, kVectorZ, c.z);
        EXPECT_NEAR(Real(dialog, kAngleA).GetValue(), c.a, 1e-6);
        EXPECT_NEAR(Real(dialog, kAngleB).GetValue(), c.b, 1e-6);
        EXPECT_NEAR(Real(dialog, kAngleC).GetValue(), c.c, 1e-6);
        // Only the active angle can be typed; the picture shows its axis.
        EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, kAngleA)) != FALSE, !c.useB);
        EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, kAngleB)) != FALSE, c.useB);
        EXPECT_EQ(picture.ImageId(), c.useB ? kPictureAboutY : kPictureAboutX);
    }

    // Typing the angles back gives the vector.
    TypeAndLeave(dialog, kVectorZ, L"1");
    // The Z typed just before spoils the vector, so a match below must come from the angles. The
    // last case left rotation about X active, which is why angle A can be typed.
    TypeAndLeave(dialog, kAngleA, L"330");
    TypeAndLeave(dialog, kAngleC, L"180");
    ExpectVectorNear(EditedVector(dialog), VectorEnt(0, -0.5, std::sqrt(0.75)), 1e-12);
    EXPECT_TRUE(picture.Misses().empty());
}

TEST_F(ToolAxisDialogsTest, APickedLineGivesTheVectorFromThePickedEndAndAnArcItsViewsNormal)
{
    // Method 1 is the combo's Line row. It is set before the dialog is created, so the initial
    // enabling of the controls is tested too.
    three.SetToolVectorSelectionMethod(1);
    ThreeAxisDialog dialog(three, picture);
    Make(dialog, kThreeAxisTemplate, page);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, kGeometryButton)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, kPlanesCombo)));
    int32_t const line = hostsdk::AddLine(P3D{1, 1, 0}, P3D{1, 1, 4});

    struct
    {
        double position;
        VectorEnt expected;
    } const picks[] = {{0.7, VectorEnt(0, 0, -1)}, {0.3, VectorEnt(0, 0, 1)}};
    for (auto const& p : picks)
    {
        SCOPED_TRACE(p.position);
        // The pick must be queued before the click, because the selection runs inside the
        // notification. One queued pick answers one selection.
        hostsdk::Pick(line, p.position);
        Notify(dialog, kGeometryButton, BN_CLICKED);
        ExpectVectorNear(EditedVector(dialog), p.expected, 1e-12);
    }
    auto const prompts = hostsdk::HostCalls(L"select_ent");
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].text, L"Select a line for the tool axis");
    EXPECT_EQ(hostsdk::HostCalls(L"clearprompt").size(), 2u);
    auto const& suspensions = uistub::SuspendCalls();
    // Two clicks give four entries: a suspend and a resume for each pick, in that order.
    ASSERT_EQ(suspensions.size(), 4u);
    EXPECT_TRUE(suspensions[0].suspend);
    EXPECT_EQ(suspensions[0].flags, 6);
    EXPECT_FALSE(suspensions[1].suspend);
    EXPECT_EQ(suspensions[1].flags, 9);
    EXPECT_TRUE(uistub::SuspendedWindows().empty());

    // A cancelled pick changes nothing.
    Notify(dialog, kGeometryButton, BN_CLICKED);
    // Zero tolerance: the vector of the 0.3 pick must survive untouched.
    ExpectVectorNear(EditedVector(dialog), VectorEnt(0, 0, 1), 0.0);

    ChooseRow(dialog, kMethodCombo, 2);
    // The arc's last argument is 2, the id the plane test uses for the front plane, whose axis is
    // the (0, -1, 0) expected here.
    hostsdk::Pick(hostsdk::AddArc(P3D{0, 0, 0}, 2.0, 0.0, 1.0, 2), 0.5);
    Notify(dialog, kGeometryButton, BN_CLICKED);
    ExpectVectorNear(EditedVector(dialog), VectorEnt(0, -1, 0), 1e-12);
    EXPECT_EQ(hostsdk::HostCalls(L"select_ent").back().text, L"Select an arc for the tool axis");
    EXPECT_EQ(hostsdk::HostCalls(L"select_ent").back().values[0], static_cast<double>(EntKind::Arc));
}

TEST_F(ToolAxisDialogsTest, ThePlaneMethodCommitsThePlanesAxisAndSnapsTinyComponentsToZero)
{
    // Starting from the line method with a vector along X makes sure the (0, 0, 1) checked later
    // comes from choosing the plane method.
    three.SetToolVectorSelectionMethod(1);
    three.toolVector = VectorEnt(1, 0, 0);
    ThreeAxisDialog dialog(three, picture);
    Make(dialog, kThreeAxisTemplate, page);
    // The params' plane (the identity) is the top plane, selected at once.
    EXPECT_EQ(dynamic_cast<PlanesComboBox&>(*dialog.GetDlgItem(kPlanesCombo)).GetSelectedPlaneID(), 1);

    // The choice is written to the parameters at once, with no MapToParam call.
    ChooseRow(dialog, kMethodCombo, 0);
    EXPECT_EQ(three.ToolVectorSelectionMethod(), ThreeAxisParams::SelectionOption::plane);
    ExpectVectorNear(three.toolVector, VectorEnt(0, 0, 1), 0.0);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, kGeometryButton)));

    double const s = 4e-6; // below the host tolerance of 1e-5
    // The plane is turned about Z by about 4e-6 radians. c is roughly 1 - 8e-12, which a double
    // can tell from 1, so the exact comparison of m(0, 0) with 1.0 below would fail on an
    // unadjusted matrix.
    double const c = std::sqrt(1.0 - s * s);
    PlaneID const nearTop = hostsdk::AddPlane(Matrix33{{P3D{c, s, 0}, P3D{-s, c, 0}, P3D{0, 0, 1}}});
    PlaneID const front = 2;
    auto& planes = dynamic_cast<PlanesComboBox&>(*dialog.GetDlgItem(kPlanesCombo));
    // The combo was filled before the new plane existed. It must be refilled before the ids are
    // read, or the new id is not among them.
    planes.FillPlanes(Cnc::Globals::Planes::GetPlanes());
    std::vector<PlaneID> const ids = planes.GetPlaneIDs();
    // Relies on the ids being in row order. An id that is not found gives the row just past the
    // last one.
    auto row = [&](PlaneID id) { return static_cast<int>(std::find(ids.begin(), ids.end(), id) - ids.begin()); };

    ChooseRow(dialog, kPlanesCombo, row(front));
    ExpectVectorNear(three.toolVector, VectorEnt(0, -1, 0), 0.0);
    // Row 2 of the matrix holds the plane's axis, so its Y element is the -1 of (0, -1, 0).
    EXPECT_EQ(three.ToolVectorPlane()(2, 1), -1.0);

    ChooseRow(dialog, kPlanesCombo, row(nearTop));
    auto const& m = three.ToolVectorPlane();
    EXPECT_EQ(m(0, 1), 0.0);
    EXPECT_EQ(m(1, 0), 0.0);
    EXPECT_EQ(m(0, 0), 1.0);
    EXPECT_EQ(m(2, 2), 1.0);
}

TEST_F(ToolAxisDialogsTest, TheThreeAxisDialogMovesToTheForegroundAndBackWithThePagesPicture)
{
    // Set before construction so that returning to the foreground has to bring back the picture
    // for Y, not the one for X.
    three.useRotAngleB = true;
    ThreeAxisDialog dialog(three, picture);
    Make(dialog, kThreeAxisTemplate, page);
    dialog.MoveToBackground();
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_EQ(picture.ImageId(), kNeutralPicture);
    dialog.MoveToForeground();
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_EQ(picture.ImageId(), kPictureAboutY);
    EXPECT_EQ(picture.ImageModule(), DravinGeneric::GetChookResourceHandle());

    // OK commits what was typed.
    TypeAndLeave(dialog, kAngleB, L"90");
    dialog.MapToParam();
    EXPECT_TRUE(three.useRotAngleB);
    EXPECT_NEAR(three.rotAngles.y, 90.0, 1e-12);
    // A quarter turn about Y carries +Z onto +X.
    ExpectVectorNear(three.toolVector, VectorEnt(1, 0, 0), 1e-12);
}

TEST_F(ToolAxisDialogsTest, TheFiveAxisOnOffBoxStoresOnePassOrNone)
{
    FiveAxisParams five(true, &maxPasses, true, VariableTilt::onOff, false, false);
    FiveAxisDialog dialog(five, picture);
    Make(dialog, kFiveAxisTemplate, page);
    EXPECT_TRUE(Shown(dialog, kVariableTiltCheck));
    EXPECT_FALSE(Shown(dialog, kVariablePasses));
    EXPECT_FALSE(Shown(dialog, kVariablePassesLabel));
    // The box starts unchecked, so the first click stores 1 and the second 0, each directly on the
    // click.
    Click(dialog, kVariableTiltCheck);
    EXPECT_EQ(five.NumberOfVariableTiltPasses(false), 1);
    Click(dialog, kVariableTiltCheck);
    EXPECT_EQ(five.NumberOfVariableTiltPasses(false), 0);
}

TEST_F(ToolAxisDialogsTest, FiveAxisValuesOutsideTheirRangesAreRefusedAndTheOldOnesKept)
{
    FiveAxisParams five(true, &maxPasses, true, VariableTilt::passCount, false, false);
    // A starting count of 2 differs from both typed values, so a refused 7 can be told from an
    // accepted 4.
    five.SetNumberOfVariableTiltPasses(2, false);
    FiveAxisDialog dialog(five, picture);
    Make(dialog, kFiveAxisTemplate, page);
    EXPECT_TRUE(Shown(dialog, kVariablePasses));
    EXPECT_FALSE(Shown(dialog, kVariableTiltCheck));
    EXPECT_EQ(Int(dialog, kVariablePasses).GetUpper(), 6);

    TypeAndLeave(dialog, kIncrement, L"-1");
    EXPECT_EQ(five.IncAngle(false), 5.0);
    TypeAndLeave(dialog, kIncrement, L"12.5");
    EXPECT_EQ(five.IncAngle(false), 12.5);
    // One above the maximum of 6, so the stored 2 stays.
    TypeAndLeave(dialog, kVariablePasses, L"7");
    EXPECT_EQ(five.NumberOfVariableTiltPasses(false), 2);
    TypeAndLeave(dialog, kVariablePasses, L"4");
    EXPECT_EQ(five.NumberOfVariableTiltPasses(false), 4);
    // The refused 95 must not keep the tilt typed next from being stored.
    TypeAndLeave(dialog, kLeadLag, L"95");
    TypeAndLeave(dialog, kTilt, L"-30");
    EXPECT_EQ(five.LeadLag(false), 0.0);
    EXPECT_EQ(five.Tilt(false), -30.0);

    // A new maximum reaches the passes field when the page shows the dialog again.
    maxPasses = 3;
    dialog.OnSetActive();
    EXPECT_EQ(Int(dialog, kVariablePasses).GetUpper(), 3);
}

TEST_F(ToolAxisDialogsTest, TheLimitsBoxTellsThePageItsStateAndWithoutACallbackOnlyStoresIt)
{
    FiveAxisParams five(true, &maxPasses, true, VariableTilt::none, false, false);
    std::vector<bool> told;
    page.callback = [&](bool on) { told.push_back(on); };
    FiveAxisDialog dialog(five, picture);
    Make(dialog, kFiveAxisTemplate, page);
    EXPECT_TRUE(Shown(dialog, kLimitsCheck));
    EXPECT_FALSE(Shown(dialog, kVariablePasses));
    EXPECT_FALSE(Shown(dialog, kVariableTiltCheck));
    Click(dialog, kLimitsCheck);
    EXPECT_TRUE(five.applyLimits);
    Click(dialog, kLimitsCheck);
    EXPECT_FALSE(five.applyLimits);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));

    // Calling an empty std::function throws, so the dialog has to test it first. This third click
    // turns the box on again while the list stays at two entries.
    page.callback = nullptr;
    Click(dialog, kLimitsCheck);
    EXPECT_TRUE(five.applyLimits);
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(ToolAxisDialogsTest, TheFiveAxisDialogShowsOnlyWhatTheSettingsOfferAndPicturesTheFocusedAngle)
{
    // The third argument is false here, unlike in the other five-axis tests, and the limits box is
    // hidden as a result.
    FiveAxisParams five(true, &maxPasses, false, VariableTilt::passCount, false, false);
    five.offersIncAngle = false;
    FiveAxisDialog dialog(five, picture);
    Make(dialog, kFiveAxisTemplate, page);
    EXPECT_FALSE(Shown(dialog, kLimitsCheck));
    for (int id : {kIncrement, kIncrementLabel, kIncrementUnits, kFanningControl})
        EXPECT_FALSE(Shown(dialog, id)) << id;
    // A visible control proves the dialog itself is shown, which gives the hidden checks above
    // their meaning.
    EXPECT_TRUE(Shown(dialog, kLeadLag));

    struct
    {
        int edit;
        unsigned picture;
    } const focus[] = {{kLeadLag, kLeadLagPicture}, {kTilt, kTiltPicture}, {kIncrement, kIncrementPicture}};
    for (auto const& f : focus)
    {
        // The increment edit is hidden in this test, yet its focus notification still selects its
        // picture: the handler does not depend on visibility.
        Notify(dialog, f.edit, EN_SETFOCUS);
        EXPECT_EQ(picture.ImageId(), f.picture);
    }
    // The passes field has no picture of its own, so the one from the last loop step must remain.
    unsigned const before = picture.ImageId();
    Notify(dialog, kVariablePasses, EN_SETFOCUS);
    EXPECT_EQ(picture.ImageId(), before);
    EXPECT_TRUE(picture.Misses().empty());
}
