/*
 * Hosts three sections on one property page and passes control events on to them. Loading runs
 * each section's mapping and then the derived page's own values; storing reads all controls once
 * and lets the sections write their parameters. The shared message map binds to plain handlers in
 * the base class, which call virtual steps where the planar and radial pages differ, so a derived
 * page overrides a step instead of adding a map entry. The radial page also copies the edited
 * limits into its radius limits after the sections have stored them.
 */
#include "Dravin/DravinGeneric/pages/SliceGeometryPropPages.h"

#include "Baskel/Params/PlanarSliceEngineParams.h"
#include "Baskel/Params/RadialSliceEngineParams.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "platform/win/KeyState.h"

namespace
{
constexpr UINT kGeometryBlankPicture = 18024;
constexpr UINT kLimitsWarningTip = 212;
constexpr int kLimitsWarningPicture = 18345;
constexpr int kDepositionOutsideRadio = 18696;
constexpr int kDepositionInsideRadio = 18697;
// The further geometry of the planar slice.
constexpr auto kFurtherGeometry = static_cast<GeometryPurpose>(7);
} // namespace

IMPLEMENT_DYNAMIC(SliceGeometryPropPage, CMFCPropertyPage)

BEGIN_MESSAGE_MAP(SliceGeometryPropPage, CMFCPropertyPage)
ON_BN_CLICKED(18318, &SliceGeometryPropPage::OnBnClickedSelectEntsBtn)
ON_BN_CLICKED(18321, &SliceGeometryPropPage::OnBnClickedDeleteEntsBtn)
ON_BN_CLICKED(18320, &SliceGeometryPropPage::OnBnClickedShowEntsBtn)
ON_EN_SETFOCUS(18415, &SliceGeometryPropPage::OnEnSetFocusTessellationEd)
ON_EN_KILLFOCUS(18415, &SliceGeometryPropPage::OnEnKillFocusTessellationEd)
ON_BN_CLICKED(18420, &SliceGeometryPropPage::OnBnClickedSliceFullPartCb)
ON_EN_SETFOCUS(18343, &SliceGeometryPropPage::OnEnSetFocusUpperZ)
ON_EN_KILLFOCUS(18343, &SliceGeometryPropPage::OnEnKillFocusUpperZ)
ON_EN_SETFOCUS(18344, &SliceGeometryPropPage::OnEnSetFocusLowerZ)
ON_EN_KILLFOCUS(18344, &SliceGeometryPropPage::OnEnKillFocusLowerZ)
ON_BN_CLICKED(18417, &SliceGeometryPropPage::OnBnClickedSelectChainsBtn)
ON_BN_CLICKED(18418, &SliceGeometryPropPage::OnBnClickedDeleteChainsBtn)
END_MESSAGE_MAP()

SliceGeometryPropPage::SliceGeometryPropPage(CWnd* parent, UINT templateId, MCAMOp& op, SlicerParams& slicer)
    : CMFCPropertyPage(templateId), m_parent(parent), m_op(op), m_planarSection(parent, op, slicer),
      m_containmentSection(parent, op), m_zLimitsSection(parent, op, slicer)
{
}

SliceGeometryPropPage::~SliceGeometryPropPage() = default;

// The sections bind their controls through the page's own exchange, so a single UpdateData moves
// the values of all three as well as those of the page.
void SliceGeometryPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    m_planarSection.DoDataExchange(exchange);
    m_containmentSection.DoDataExchange(exchange);
    m_zLimitsSection.DoDataExchange(exchange);
    DDX_Control(exchange, 18316, m_picture);
}

BOOL SliceGeometryPropPage::OnInitDialog()
{
    // Runs the first exchange, which attaches the controls; the sections and the picture are set
    // up only after that.
    CMFCPropertyPage::OnInitDialog();
    // The casts give the list one element type. Each section receives the same picture control, so
    // whichever acted last decides what is shown.
    for (PPSection* section : {static_cast<PPSection*>(&m_planarSection),
                               static_cast<PPSection*>(&m_containmentSection),
                               static_cast<PPSection*>(&m_zLimitsSection)})
        section->OnInitDialog(&m_picture, nullptr);
    ShowPicture(kGeometryBlankPicture);
    // A virtual call: the derived page's version runs and loads its own values too.
    MapToDlg();
    // If creation fails, the flag stays false and PreTranslateMessage relays nothing. AddToolTips
    // is empty by default, so the planar page has a tip window without tools.
    if (m_toolTip.Create(this))
    {
        m_toolTipCreated = true;
        m_toolTip.SetMaxTipWidth(400);
        m_toolTip.SetDelayTime(TTDT_AUTOPOP, 24464);
        AddToolTips();
        m_toolTip.Activate(TRUE);
    }
    return TRUE;
}

void SliceGeometryPropPage::ShowPicture(UINT pictureId)
{
    DravinGeneric::ResourceSwitch library;
    m_picture.SetImage(pictureId);
}

// Does not push the values to the controls. Each derived page ends its override with
// UpdateData(FALSE), after setting any members of its own.
void SliceGeometryPropPage::MapToDlg()
{
    m_planarSection.MapToDialog();
    m_containmentSection.MapToDialog();
    m_zLimitsSection.MapToDialog();
}

void SliceGeometryPropPage::MapToParam()
{
    // Has to come before the sections' calls, which would otherwise store the values of an earlier
    // exchange.
    UpdateData(TRUE);
    m_planarSection.MapToParams();
    m_containmentSection.MapToParams();
    m_zLimitsSection.MapToParams();
}

void SliceGeometryPropPage::OnOK()
{
    MapToParam();
    CMFCPropertyPage::OnOK();
}

// Storing is all the base does. MapToParam is virtual, so on the radial page leaving this field
// also renews the radius limits.
void SliceGeometryPropPage::OnEnKillFocusUpperZEd()
{
    MapToParam();
}

void SliceGeometryPropPage::OnEnKillFocusLowerZEd()
{
    MapToParam();
}

BOOL SliceGeometryPropPage::PreTranslateMessage(MSG* message)
{
    // Relayed ahead of the early returns below, so the tip control also sees messages that the
    // page consumes.
    if (m_toolTipCreated)
        m_toolTip.RelayEvent(message);
    // Enter reads the controls but stores nothing in the parameters, and it is consumed so that
    // the sheet stays open.
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        UpdateData(TRUE);
        return TRUE;
    }
    if (TakeKey(*message))
        return TRUE;
    return CMFCPropertyPage::PreTranslateMessage(message);
}

void SliceGeometryPropPage::OnBnClickedSelectEntsBtn()
{
    m_planarSection.OnBnClickedSelectEntsBtn();
    UpdateData(FALSE);
}

// One button runs both of the section's deletions, and the controls are refreshed once after the
// second.
void SliceGeometryPropPage::OnBnClickedDeleteEntsBtn()
{
    m_planarSection.OnBnClickedDeleteEntsSldBtn();
    m_planarSection.OnBnClickedDeleteEntsBtn();
    UpdateData(FALSE);
}

void SliceGeometryPropPage::OnBnClickedShowEntsBtn()
{
    m_planarSection.OnBnClickedShowEntsBtn();
    UpdateData(FALSE);
}

void SliceGeometryPropPage::OnEnSetFocusTessellationEd()
{
    m_planarSection.OnEnSetFocusTessellationToleranceEd();
    UpdateData(FALSE);
}

void SliceGeometryPropPage::OnEnKillFocusTessellationEd()
{
    MapToParam();
}

// The page is stored first, so limits typed just before the click are in the parameters when the
// derived page's step runs.
void SliceGeometryPropPage::OnBnClickedSliceFullPartCb()
{
    MapToParam();
    OnSliceFullPart();
}

// The map entry leads here and the virtual step does the page's own part. The refresh stays in
// this function, so overrides need not repeat it.
void SliceGeometryPropPage::OnEnSetFocusUpperZ()
{
    OnEnSetFocusUpperZEd();
    UpdateData(FALSE);
}

// Forwards to the virtual step without a refresh; an override that changes displayed values has to
// see to that itself.
void SliceGeometryPropPage::OnEnKillFocusUpperZ()
{
    OnEnKillFocusUpperZEd();
}

void SliceGeometryPropPage::OnEnSetFocusLowerZ()
{
    OnEnSetFocusLowerZEd();
    UpdateData(FALSE);
}

void SliceGeometryPropPage::OnEnKillFocusLowerZ()
{
    OnEnKillFocusLowerZEd();
}

void SliceGeometryPropPage::OnBnClickedSelectChainsBtn()
{
    m_containmentSection.OnBnClickedSelectChainsBtn();
    UpdateData(FALSE);
}

void SliceGeometryPropPage::OnBnClickedDeleteChainsBtn()
{
    m_containmentSection.OnBnClickedDeleteChainsBtn();
    UpdateData(FALSE);
}

IMPLEMENT_DYNAMIC(PlanarSliceGeometryPropPage, SliceGeometryPropPage)

PlanarSliceGeometryPropPage::PlanarSliceGeometryPropPage(CWnd* parent, UINT templateId, MCAMOp& op,
                                                         PlanarSliceEngineParams& params)
    : SliceGeometryPropPage(parent, templateId, op, params), m_params(params)
{
}

// The purpose is ignored, so any value has the same effect. This overload hides the base handler
// of the same name, yet button 18318 still reaches the base one, since the base message map names
// it.
void PlanarSliceGeometryPropPage::OnBnClickedSelectEntsBtn(GeometryPurpose)
{
    SliceGeometryPropPage::OnBnClickedSelectEntsBtn();
}

void PlanarSliceGeometryPropPage::OnBnClickedDeleteEntsBtn(GeometryPurpose)
{
    SliceGeometryPropPage::OnBnClickedDeleteEntsBtn();
}

void PlanarSliceGeometryPropPage::MapToDlg()
{
    SliceGeometryPropPage::MapToDlg();
    // Needed because the base mapping leaves the loaded values in the members.
    UpdateData(FALSE);
}

void PlanarSliceGeometryPropPage::MapToParam()
{
    SliceGeometryPropPage::MapToParam();
}

// Stores first, so the section's own handler runs with the limits just typed.
void PlanarSliceGeometryPropPage::OnEnKillFocusUpperZEd()
{
    MapToParam();
    m_zLimitsSection.OnEnKillFocusZEd();
}

void PlanarSliceGeometryPropPage::OnEnKillFocusLowerZEd()
{
    MapToParam();
    m_zLimitsSection.OnEnKillFocusZEd();
}

bool PlanarSliceGeometryPropPage::TakeKey(MSG const& message)
{
    // GetKeyState returns a negative value while the key is down, so zero or more means Ctrl is up
    // and the message goes on to normal handling.
    if (message.message != WM_KEYDOWN || GetKeyState(VK_CONTROL) >= 0)
        return false;
    GeometryPurpose purpose;
    switch (message.wParam)
    {
    // Keypad codes arrive only with Num Lock on, and the digits of the top row have other codes.
    // Ctrl with the top-row 1 therefore falls to the default case and is not taken.
    case VK_NUMPAD0:
        purpose = GeometryPurposePart;
        break;
    case VK_NUMPAD1:
        purpose = GeometryPurposeSupport;
        break;
    case VK_NUMPAD2:
        purpose = GeometryPurposeContainment;
        break;
    case VK_NUMPAD3:
        purpose = kFurtherGeometry;
        break;
    default:
        return false;
    }
    // The entity count label of the planar section is passed whichever purpose was chosen. The key
    // counts as taken whatever comes of the selection.
    m_op.SelectGeometry(purpose, GetParent(), &m_planarSection.EntityCountLabel());
    return true;
}

void PlanarSliceGeometryPropPage::OnSliceFullPart()
{
    m_zLimitsSection.OnBnClickedSliceFullPartCb();
}

void PlanarSliceGeometryPropPage::OnEnSetFocusUpperZEd()
{
    m_zLimitsSection.OnEnSetFocusUpperZEd();
}

void PlanarSliceGeometryPropPage::OnEnSetFocusLowerZEd()
{
    m_zLimitsSection.OnEnSetFocusLowerZEd();
}

// The radial map names the shared page as its base, so the shared handlers still receive
// everything except the two buttons added here.
IMPLEMENT_DYNAMIC(RadialSliceGeometryPropPage, SliceGeometryPropPage)

BEGIN_MESSAGE_MAP(RadialSliceGeometryPropPage, SliceGeometryPropPage)
ON_BN_CLICKED(kDepositionOutsideRadio, &RadialSliceGeometryPropPage::OnBnClickedDepositionRb)
ON_BN_CLICKED(kDepositionInsideRadio, &RadialSliceGeometryPropPage::OnBnClickedDepositionRb)
END_MESSAGE_MAP()

RadialSliceGeometryPropPage::RadialSliceGeometryPropPage(CWnd* parent, UINT templateId, MCAMOp& op,
                                                         RadialSliceEngineParams& params)
    : SliceGeometryPropPage(parent, templateId, op, params), m_params(params)
{
}

void RadialSliceGeometryPropPage::DoDataExchange(CDataExchange* exchange)
{
    SliceGeometryPropPage::DoDataExchange(exchange);
    // The index runs from the first button: 0 is outside, 1 is inside. MapToDlg and MapToParam
    // rely on that order.
    DDX_Radio(exchange, kDepositionOutsideRadio, m_depositionLocation);
}

void RadialSliceGeometryPropPage::MapToDlg()
{
    SliceGeometryPropPage::MapToDlg();
    m_depositionLocation = m_params.DoIDDeposition() ? 1 : 0;
    // Comes last, so one refresh shows both the sections' values and the deposition choice.
    UpdateData(FALSE);
}

void RadialSliceGeometryPropPage::MapToParam()
{
    // Must run first: it reads the deposition buttons into the member and lets the sections store
    // the limits copied below.
    SliceGeometryPropPage::MapToParam();
    m_params.SetDoIDDeposition(m_depositionLocation == 1);
    // The limits are reused as radii. With a lower limit of 20 and an upper limit of 50, the inner
    // radius limit becomes 20 and the outer 50.
    m_params.SetInnerRadiusLimit(m_params.MinZ());
    m_params.SetOuterRadiusLimit(m_params.MaxZ());
}

// Called from OnInitDialog once the tip window exists. The switch covers the AddTool call because
// the text is given as a resource id.
void RadialSliceGeometryPropPage::AddToolTips()
{
    DravinGeneric::ResourceSwitch library;
    m_toolTip.AddTool(GetDlgItem(kLimitsWarningPicture), kLimitsWarningTip);
}

void RadialSliceGeometryPropPage::OnSliceFullPart()
{
    m_zLimitsSection.OnBnClickedSliceFullPartCbRadial();
}

// Shows a picture of the radial page's own instead of asking the Z-limits section, as the planar
// page does.
void RadialSliceGeometryPropPage::OnEnSetFocusUpperZEd()
{
    ShowPicture(18152);
}

void RadialSliceGeometryPropPage::OnEnSetFocusLowerZEd()
{
    ShowPicture(18153);
}

void RadialSliceGeometryPropPage::OnBnClickedDepositionRb()
{
    // Brings the clicked button's index into the member before it is tested. Only the picture
    // changes now; the parameter is set at the next MapToParam.
    UpdateData(TRUE);
    ShowPicture(m_depositionLocation == 1 ? 18305 : 18306);
}
