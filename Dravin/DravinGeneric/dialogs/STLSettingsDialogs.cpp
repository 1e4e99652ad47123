/*
 * Moves a slicing operation's mesh settings between SlicerParams and the controls in two stages.
 * OnInitDialog calls MapToDialog, which loads the members from the parameters and shows them.
 * Enter or leaving the gap field reads the controls back into the members alone, and OnOK calls
 * MapToParam to carry the members on to the parameters. Both dialogs hold the parameters by
 * reference, so these must outlive the dialog. The two share their key handling and the gap
 * field's tip through the helpers at the top.
 */
#include "Dravin/DravinGeneric/dialogs/STLSettingsDialogs.h"

#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "platform/win/KeyState.h"

namespace
{
constexpr int kGapField = 18053;
constexpr int kGapLabel = 18504;
constexpr int kExpectCirclesCheck = 18529;
constexpr int kMaxEdgeLengthField = 18421;
constexpr int kMaxEdgeLengthLabel = 18422;
constexpr int kCloseRadialContoursCheck = 18523;
constexpr int kRadialGapField = 18423;
constexpr int kRadialGapLabel = 18424;
// Upper bound for the gap fields, far beyond any real length, so that in practice only the lower
// bound of 0 restricts them.
constexpr double kStlNoLimit = 1e38;
// The host field's option word the dialogs pass.
constexpr uint32_t kStlFieldOptions = static_cast<uint32_t>(-1);

constexpr UINT kGapToolTip = 17;

// The gap field's tip; without a tooltip window the dialog works without tips.
void SetUpStlToolTip(CToolTipCtrl& tip, CDialog& dialog)
{
    if (!tip.Create(&dialog))
        return;
    // Setting a maximum width, in pixels, also lets a long tip wrap over several lines.
    tip.SetMaxTipWidth(400);
    // Keeps the tip up for 20 seconds, as the delay is in milliseconds.
    tip.SetDelayTime(TTDT_AUTOPOP, 20000);
    tip.AddTool(dialog.GetDlgItem(kGapField), kGapToolTip);
    tip.Activate(TRUE);
}

// Enter commits the controls to the members and is swallowed, Escape is swallowed; anything else is not
// handled here.
template <typename Dialog>
bool HandleStlKeys(Dialog& dialog, CToolTipCtrl& tip, MSG* message)
{
    // The tip sees the message before any key test, since it follows the mouse through relayed
    // messages; a tip that was not created is left out.
    if (tip.IsCreated())
        tip.RelayEvent(message);
    if (message->message != WM_KEYDOWN)
        return false;
    if (message->wParam == VK_RETURN)
    {
        dialog.UpdateParams();
        return true;
    }
    return message->wParam == VK_ESCAPE;
}
} // namespace

BEGIN_MESSAGE_MAP(STLSettingsDlg, MCDialog)
ON_EN_KILLFOCUS(kGapField, &STLSettingsDlg::OnKillFocusGap)
END_MESSAGE_MAP()

STLSettingsDlg::STLSettingsDlg(SlicerParams& params, CWnd* parent)
    : MCDialog(TemplateId, parent), m_params(params)
{
}

STLSettingsDlg::STLSettingsDlg(SlicerParams& params, UINT templateId, CWnd* parent)
    : MCDialog(templateId, parent), m_params(params), m_withoutCheckBox(true)
{
}

STLSettingsDlg::~STLSettingsDlg() = default;

INT_PTR STLSettingsDlg::DoModal()
{
    // Held for the whole modal run, so that the template and whatever is loaded while the dialog
    // is open come from the library's module.
    DravinGeneric::ResourceSwitch const resources;
    return MCDialog::DoModal();
}

BOOL STLSettingsDlg::OnInitDialog()
{
    // When the switch in DoModal is still in force, this one finds the module already current and
    // changes nothing, at the start or at the end.
    DravinGeneric::ResourceSwitch const resources;
    // Comes first because the label and the gap field must exist, and the label be attached by
    // DoDataExchange, before the tip and the units text can use them.
    BOOL const answer = MCDialog::OnInitDialog();
    SetUpStlToolTip(m_toolTip, *this);
    DravinGeneric::SetLengthUnitsText(m_unitsLabel);
    MapToDialog();
    return answer;
}

void STLSettingsDlg::DoDataExchange(CDataExchange* exchange)
{
    DravinGeneric::ResourceSwitch const resources;
    MCDialog::DoDataExchange(exchange);
    DDX_ProcessEditReal(exchange, kGapField, m_gap);
    DDX_Control(exchange, kGapLabel, m_unitsLabel);
    // The template without the check box has no such control to exchange with. m_expectCircles
    // then keeps what MapToDialog loaded, and MapToParam writes the same value back.
    if (!m_withoutCheckBox)
        DDX_Check(exchange, kExpectCirclesCheck, m_expectCircles);
}

void STLSettingsDlg::MapToDialog()
{
    // The members must be filled before UpdateData(FALSE), which copies them to the controls; the
    // other way round the old contents would be shown.
    m_gap.Init(m_params.STLStitchingGap(), 0.0, kStlNoLimit, kStlFieldOptions);
    m_expectCircles = m_params.expectCirclesAboutZ ? 1 : 0;
    UpdateData(FALSE);
}

void STLSettingsDlg::MapToParam()
{
    UpdateData(TRUE);
    // A refused gap keeps the old one, without a message.
    m_params.SetSTLStitchingGap(m_gap.GetValue());
    // Only state 1, checked, turns the option on.
    m_params.expectCirclesAboutZ = m_expectCircles == 1;
}

// Refreshes the members from the controls and leaves m_params alone, so typed values can still be
// abandoned.
void STLSettingsDlg::UpdateParams()
{
    UpdateData(TRUE);
}

void STLSettingsDlg::OnKillFocusGap()
{
    UpdateParams();
}

void STLSettingsDlg::OnOK()
{
    // Must precede the base call, which ends the dialog, because MapToParam still reads the
    // controls.
    MapToParam();
    MCDialog::OnOK();
}

BOOL STLSettingsDlg::PreTranslateMessage(MSG* message)
{
    return HandleStlKeys(*this, m_toolTip, message) ? TRUE : MCDialog::PreTranslateMessage(message);
}

// Only the gap field commits on losing the focus. The edge length and radial gap are read along
// with it then, or on Enter or OK.
BEGIN_MESSAGE_MAP(STLSettingsRadialSliceDlg, MCDialog)
ON_EN_KILLFOCUS(kGapField, &STLSettingsRadialSliceDlg::OnKillFocusGap)
END_MESSAGE_MAP()

STLSettingsRadialSliceDlg::STLSettingsRadialSliceDlg(SlicerParams& params)
    : MCDialog(TemplateId, nullptr), m_params(params)
{
}

STLSettingsRadialSliceDlg::~STLSettingsRadialSliceDlg() = default;

INT_PTR STLSettingsRadialSliceDlg::DoModal()
{
    DravinGeneric::ResourceSwitch const resources;
    return MCDialog::DoModal();
}

BOOL STLSettingsRadialSliceDlg::OnInitDialog()
{
    DravinGeneric::ResourceSwitch const resources;
    BOOL const answer = MCDialog::OnInitDialog();
    SetUpStlToolTip(m_toolTip, *this);
    // The labels are attached by the exchange in DoDataExchange, so this too has to follow the
    // base call.
    for (UILabel* label : {&m_gapLabel, &m_maxEdgeLengthLabel, &m_radialGapLabel})
        DravinGeneric::SetLengthUnitsText(*label);
    MapToDialog();
    return answer;
}

void STLSettingsRadialSliceDlg::DoDataExchange(CDataExchange* exchange)
{
    DravinGeneric::ResourceSwitch const resources;
    MCDialog::DoDataExchange(exchange);
    DDX_Check(exchange, kCloseRadialContoursCheck, m_closeRadialContours);
    DDX_ProcessEditReal(exchange, kRadialGapField, m_radialGap);
    DDX_Control(exchange, kRadialGapLabel, m_radialGapLabel);
    DDX_ProcessEditReal(exchange, kMaxEdgeLengthField, m_maxEdgeLength);
    DDX_Control(exchange, kMaxEdgeLengthLabel, m_maxEdgeLengthLabel);
    DDX_ProcessEditReal(exchange, kGapField, m_gap);
    DDX_Control(exchange, kGapLabel, m_gapLabel);
}

void STLSettingsRadialSliceDlg::MapToDialog()
{
    // The parameters supply the limits of the edge length themselves, while both gaps run from 0
    // to kStlNoLimit.
    m_maxEdgeLength.Init(m_params.MaxEdgeLength(), m_params.MinMaxEdgeLength(), m_params.MaxMaxEdgeLength(),
                         kStlFieldOptions);
    m_gap.Init(m_params.STLStitchingGap(), 0.0, kStlNoLimit, kStlFieldOptions);
    m_radialGap.Init(m_params.MaxGapToCloseRadiallySymmContours(), 0.0, kStlNoLimit, kStlFieldOptions);
    m_closeRadialContours = m_params.attemptCloseRadialContours ? 1 : 0;
    UpdateData(FALSE);
}

void STLSettingsRadialSliceDlg::MapToParam()
{
    // Reads all the controls first, so a value typed just before OK is included even if its field
    // never committed.
    UpdateData(TRUE);
    m_params.SetSTLStitchingGap(m_gap.GetValue());
    m_params.SetMaxEdgeLength(m_maxEdgeLength.GetValue());
    m_params.SetMaxGapToCloseRadiallySymmContours(m_radialGap.GetValue());
    m_params.attemptCloseRadialContours = m_closeRadialContours != 0;
}

void STLSettingsRadialSliceDlg::UpdateParams()
{
    UpdateData(TRUE);
}

void STLSettingsRadialSliceDlg::OnKillFocusGap()
{
    UpdateParams();
}

void STLSettingsRadialSliceDlg::OnOK()
{
    MapToParam();
    MCDialog::OnOK();
}

BOOL STLSettingsRadialSliceDlg::PreTranslateMessage(MSG* message)
{
    return HandleStlKeys(*this, m_toolTip, message) ? TRUE : MCDialog::PreTranslateMessage(message);
}
