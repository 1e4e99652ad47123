/*
 * Runs the large-format fill style dialog as an editor over a borrowed fill parameter object.
 * Opening it copies the parameters into member fields through MapToDlg, and DoDataExchange moves
 * values between those members and the controls. MapToParam does the reverse: it reads the
 * controls first, then writes each member to the parameters, and it runs when a listed edit loses
 * focus, on Enter and on OK. The boundary parameters are only read, to decide which controls are
 * enabled. The two check boxes are kept as bool members that the click handlers flip.
 */
#include "Dravin/DravinQUOR/pages/QUORFillStyleDialog.h"

#include "Baskel/QUORCore/Params/QUORBoundaryToolpathParams.h"
#include "Baskel/QUORCore/Params/QUORFillToolpathParams.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "Dravin/DravinQUOR/QUORResources.h"
#include "Dravin/DravinQUOR/pages/PageKeys.h"
#include "Dravin/DravinQUOR/pages/QUORPassPageIds.h"
#include "platform/host/sdk/Globals.h"

using namespace DravinQUOR;

namespace
{
// Milliseconds a tip stays up while the pointer rests on its control: 20000 is 20 seconds.
constexpr int kFillStyleTipAutoPopMs = 20000;
// Upper bound for distances that have no practical maximum; only their lower bound of 0 matters.
constexpr double kFillStyleUnbounded = 1e38;

int FillStyleCheckOf(bool on)
{
    return on ? BST_CHECKED : BST_UNCHECKED;
}
} // namespace

IMPLEMENT_DYNAMIC(QUORFillStyleDialog, FillStyleDialog)

BEGIN_MESSAGE_MAP(QUORFillStyleDialog, FillStyleDialog)
ON_EN_KILLFOCUS(kCornerOutputReduction, &QUORFillStyleDialog::OnEnKillFocusApply)
ON_EN_KILLFOCUS(kFillLineExtension, &QUORFillStyleDialog::OnEnKillFocusApply)
ON_EN_KILLFOCUS(kFillLineMatchingLimit, &QUORFillStyleDialog::OnEnKillFocusApply)
ON_EN_KILLFOCUS(kMaxEndOverlapDistance, &QUORFillStyleDialog::OnEnKillFocusApply)
ON_EN_KILLFOCUS(kMaxSideOverlapDistance, &QUORFillStyleDialog::OnEnKillFocusApply)
ON_EN_SETFOCUS(kCornerOutputReduction, &QUORFillStyleDialog::OnEnSetFocusDefaultPicture)
ON_EN_SETFOCUS(kFillLineExtension, &QUORFillStyleDialog::OnEnSetFocusDefaultPicture)
ON_EN_SETFOCUS(kFillLineMatchingLimit, &QUORFillStyleDialog::OnEnSetFocusDefaultPicture)
ON_EN_SETFOCUS(kMaxEndOverlapDistance, &QUORFillStyleDialog::OnEnSetFocusEndOverlap)
ON_EN_SETFOCUS(kMaxSideOverlapDistance, &QUORFillStyleDialog::OnEnSetFocusSideOverlap)
ON_BN_CLICKED(kFillTurnsOutsideBoundaryCheck, &QUORFillStyleDialog::OnBnClickedTurnsOutsideBoundaryCb)
ON_BN_CLICKED(kCenterFillPassesCheck, &QUORFillStyleDialog::OnBnClickedCenterFillPassesCb)
END_MESSAGE_MAP()

QUORFillStyleDialog::QUORFillStyleDialog(QUORFillToolpathParams& fill, QUORBoundaryToolpathParams const& boundary,
                                         CWnd* parent)
    : FillStyleDialog(AddInTemplate(kFillStyleDialogTemplate).id, fill, parent), m_quorFill(fill),
      m_boundary(boundary), m_centerFillPasses(fill.CenterFillPasses())
{
}

QUORFillStyleDialog::~QUORFillStyleDialog() = default;

// UpdateData runs this in both directions, so one list serves loading and storing. The two check
// boxes are only attached here as controls; their on/off state is not exchanged, and UpdateData
// leaves m_turnsOutsideBoundary and m_centerFillPasses untouched.
void QUORFillStyleDialog::DoDataExchange(CDataExchange* exchange)
{
    FillStyleDialog::DoDataExchange(exchange);
    DDX_ProcessEditReal(exchange, kCornerOutputReduction, m_cornerOutputReduction);
    DDX_ProcessEditReal(exchange, kFillLineExtension, m_extensionLength);
    DDX_ProcessEditReal(exchange, kFillLineMatchingLimit, m_matchingLimit);
    DDX_ProcessEditReal(exchange, kFillStepTolerance, m_stepTolerance);
    DDX_ProcessEditReal(exchange, kFillAngleTolerance, m_angleTolerance);
    DDX_ProcessEditReal(exchange, kMaxEndOverlapDistance, m_maxEndOverlap);
    DDX_ProcessEditReal(exchange, kMaxSideOverlapDistance, m_maxSideOverlap);
    DDX_Control(exchange, kFillStyleNote, m_note);
    DDX_Control(exchange, kFillLineExtensionUnits, m_extensionUnits);
    DDX_Control(exchange, kFillLineMatchingUnits, m_matchingUnits);
    DDX_Control(exchange, kFillStepToleranceUnits, m_stepUnits);
    DDX_Control(exchange, kMaxEndOverlapUnits, m_endOverlapUnits);
    DDX_Control(exchange, kMaxSideOverlapUnits, m_sideOverlapUnits);
    DDX_Control(exchange, kFillAngleToleranceUnits, m_angleUnits);
    DDX_Control(exchange, kFillTurnsOutsideBoundaryCheck, m_turnsOutsideBoundaryCheck);
    DDX_Control(exchange, kCenterFillPassesCheck, m_centerFillPassesCheck);
}

void QUORFillStyleDialog::MapToDlg()
{
    // The parameter is a fraction and the field a percentage: a stored 0.25 is shown as 25.
    // MapToParam divides by 100 again, so the two factors must change together.
    DravinGeneric::SetUpRealField(m_cornerOutputReduction, m_quorFill.GetCornerOutputReduction() * 100.0, 0.0, 100.0);
    m_turnsOutsideBoundary = m_quorFill.FillTurnsOutsideBoundary();
    m_turnsOutsideBoundaryCheck.SetCheck(FillStyleCheckOf(m_turnsOutsideBoundary));
    DravinGeneric::SetUpRealField(m_extensionLength, m_quorFill.FillLineExtensionLength(), 0.0, kFillStyleUnbounded);
    DravinGeneric::SetUpRealField(m_matchingLimit, m_quorFill.FillLineMatchingLimit(), 0.0, kFillStyleUnbounded);
    // The lower bound of 1e-8 keeps a tolerance above zero. The upper bound depends on the unit
    // system, 25.0 in metric and 1.0 otherwise, while the angle below has the same limit of 45 in
    // both.
    DravinGeneric::SetUpRealField(m_stepTolerance, m_quorFill.FillStepTol(), 1e-8, IsMetric() ? 25.0 : 1.0);
    DravinGeneric::SetUpRealField(m_angleTolerance, m_quorFill.FillAngleTol(), 1e-8, 45.0);
    DravinGeneric::SetUpRealField(m_maxEndOverlap, m_quorFill.MaxEndOvlpDist(), 0.0, kFillStyleUnbounded);
    DravinGeneric::SetUpRealField(m_maxSideOverlap, m_quorFill.MaxSideOvlpDist(), 0.0, kFillStyleUnbounded);
    m_centerFillPasses = m_quorFill.CenterFillPasses();
    m_centerFillPassesCheck.SetCheck(FillStyleCheckOf(m_centerFillPasses));
    FillStyleDialog::MapToDlg();
}

void QUORFillStyleDialog::MapToParam()
{
    // Typed text reaches the members only here, so this must come before the first GetValue;
    // otherwise the previous values would be stored.
    UpdateData(TRUE);
    m_quorFill.SetCornerOutputReduction(m_cornerOutputReduction.GetValue() / 100.0);
    // Written as true on each store, whatever the parameters held before; no member of this class
    // carries a value for it.
    m_quorFill.SetExtraFillLIneAtTop(true);
    // The bool comes from the click handler and not from the exchange above, so it holds the state
    // after the last click.
    m_quorFill.SetFillTurnsOutsideBoundary(m_turnsOutsideBoundary);
    m_quorFill.SetFillLineExtensionLength(m_extensionLength.GetValue());
    m_quorFill.SetFillLineMatchingLimit(m_matchingLimit.GetValue());
    m_quorFill.SetFillStepTol(m_stepTolerance.GetValue());
    m_quorFill.SetFillAngleTol(m_angleTolerance.GetValue());
    m_quorFill.SetMaxEndOvlpDist(m_maxEndOverlap.GetValue());
    m_quorFill.SetMaxSideOvlpDist(m_maxSideOverlap.GetValue());
    m_quorFill.SetCenterFillPasses(m_centerFillPasses);
    FillStyleDialog::MapToParam();
}

BOOL QUORFillStyleDialog::OnInitDialog()
{
    // The base goes first because MapToDlg calls SetCheck on the check boxes, which need their
    // windows attached by then.
    FillStyleDialog::OnInitDialog();
    MapToDlg();
    {
        // The switch lives in its own block so that it covers the string load and nothing after
        // it.
        ResourceSwitch resources;
        CString note;
        note.LoadString(kFillStyleNoteString);
        m_note.SetLabelText(note.GetString());
    }
    // The angle tolerance's label is left out, since its unit is not a length.
    for (UILabel* units : {&m_extensionUnits, &m_matchingUnits, &m_stepUnits, &m_endOverlapUnits, &m_sideOverlapUnits})
        DravinGeneric::SetLengthUnitsText(*units);
    // The flag keeps the tip control from being created twice, and PreTranslateMessage tests it
    // before relaying messages. If Create fails, the dialog simply works without tips.
    if (!m_toolTipCreated && m_toolTip.Create(this))
    {
        m_toolTipCreated = true;
        // Setting a maximum width also lets the tip wrap its text over several lines.
        m_toolTip.SetMaxTipWidth(400);
        m_toolTip.SetDelayTime(TTDT_AUTOPOP, kFillStyleTipAutoPopMs);
        {
            ResourceSwitch resources;
            m_toolTip.AddTool(&m_turnsOutsideBoundaryCheck, kTurnsOutsideBoundaryTipString);
            m_toolTip.AddTool(&m_maxSideOverlap, kMaxSideOverlapTipString);
            m_toolTip.AddTool(&m_maxEndOverlap, kMaxEndOverlapTipString);
        }
        m_toolTip.Activate(TRUE);
    }
    // Fill lines are joined, extended and turned only where no boundary passes hold them; the overlap limits
    // only count against boundary passes.
    bool const boundaryPasses = m_boundary.DoToolpath();
    // The casts give the list one element type, as the edits and the check boxes are different
    // classes. With boundary passes on, these four are disabled and the two overlap edits enabled;
    // with them off it is the other way round. The choice is made once, when the dialog opens.
    for (CWnd* control : {static_cast<CWnd*>(&m_extensionLength), static_cast<CWnd*>(&m_matchingLimit),
                          static_cast<CWnd*>(&m_turnsOutsideBoundaryCheck), static_cast<CWnd*>(&m_centerFillPassesCheck)})
        control->EnableWindow(boundaryPasses ? FALSE : TRUE);
    m_maxEndOverlap.EnableWindow(boundaryPasses ? TRUE : FALSE);
    m_maxSideOverlap.EnableWindow(boundaryPasses ? TRUE : FALSE);
    return TRUE;
}

void QUORFillStyleDialog::OnOK()
{
    // The edits are stored before the base handles OK, while the controls still exist to be read.
    MapToParam();
    FillStyleDialog::OnOK();
}

BOOL QUORFillStyleDialog::PreTranslateMessage(MSG* message)
{
    // A tip control sees the mouse only through relayed messages. This comes before the key tests
    // so that their early returns cannot skip it.
    if (m_toolTipCreated)
        m_toolTip.RelayEvent(message);
    // Returning TRUE ends the handling of the key here, so it never becomes a press of the default
    // button.
    if (IsKeyDown(message, VK_RETURN))
    {
        MapToParam();
        return TRUE;
    }
    if (IsKeyDown(message, VK_ESCAPE))
        return TRUE;
    return FillStyleDialog::PreTranslateMessage(message);
}

// Leaving any one of the listed edits stores the whole dialog, not just that edit.
void QUORFillStyleDialog::OnEnKillFocusApply()
{
    MapToParam();
}

void QUORFillStyleDialog::OnEnSetFocusDefaultPicture()
{
    SetPicture(kPassPagesDefaultPicture);
}

void QUORFillStyleDialog::OnEnSetFocusEndOverlap()
{
    SetPicture(kMaxEndOverlapPicture);
}

void QUORFillStyleDialog::OnEnSetFocusSideOverlap()
{
    SetPicture(kMaxSideOverlapPicture);
}

void QUORFillStyleDialog::OnBnClickedTurnsOutsideBoundaryCb()
{
    // Read the fields first: showing the members again must not throw away what was typed.
    UpdateData(TRUE);
    // The member is the true state and the box is painted from it: false becomes true, then
    // BST_CHECKED. The parameter itself changes only with the next MapToParam.
    m_turnsOutsideBoundary = !m_turnsOutsideBoundary;
    m_turnsOutsideBoundaryCheck.SetCheck(FillStyleCheckOf(m_turnsOutsideBoundary));
    UpdateData(FALSE);
}

void QUORFillStyleDialog::OnBnClickedCenterFillPassesCb()
{
    // Read the fields first: showing the members again must not throw away what was typed.
    UpdateData(TRUE);
    m_centerFillPasses = !m_centerFillPasses;
    m_centerFillPassesCheck.SetCheck(FillStyleCheckOf(m_centerFillPasses));
    UpdateData(FALSE);
}

void QUORFillStyleDialog::SetPicture(UINT id)
{
    // Focus handlers call this, so it tolerates a picture control that has no window and leaves
    // without loading anything.
    if (!m_picture.m_hWnd)
        return;
    // The switch must be alive while SetImage looks up the id, because the pictures belong to the
    // add-in's own resources.
    ResourceSwitch resources;
    m_picture.SetImage(id);
}
