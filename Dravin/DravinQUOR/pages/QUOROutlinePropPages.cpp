/*
 * Implements the geometry, passes, process and toolpath pages of the large-format outline
 * operation. Each extends a more general page and hands groups of controls to section or helper
 * objects, forwarding to them the exchange, the loading, the storing and many of the clicks. On
 * each page OnInitDialog ends up in MapToDlg, which fills members from the parameters and shows
 * them, and MapToParam carries members back. The pages differ in when they store: some handlers
 * call MapToParam at once, while others only read the controls and leave the storing to Enter or
 * OK.
 */
#include "Dravin/DravinQUOR/pages/QUOROutlinePropPages.h"

#include "Baskel/QUORCore/Params/QUOROutlineEngineParams.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/pages/ToolpathPropPage.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "Dravin/DravinQUOR/MeltReductionSelector.h"
#include "Dravin/DravinQUOR/QUORControlIds.h"
#include "Dravin/DravinQUOR/QUORResources.h"
#include "Dravin/DravinQUOR/pages/PageKeys.h"
#include "Dravin/DravinQUOR/pages/QUOROutlinePageIds.h"
#include "platform/host/sdk/Globals.h"

using namespace DravinQUOR;

namespace
{
// The common toolpath controls keep the ids of the operation library's toolpath pages.
using OutlineToolpathIds = ToolpathPropPage;
// The check box of the corner-start section.
constexpr int kOutlineAvoidCornerStartCheck = 18340;

// Shared by the pages for pictures from the add-in's resources. The switch is a named local
// because an unnamed temporary would be destroyed before SetImage ran.
void ShowAddInPicture(UIPNGImage& picture, UINT id)
{
    ResourceSwitch const resources;
    picture.SetImage(id);
}
} // namespace

// --- geometry ---

IMPLEMENT_DYNAMIC(QUOROutlineGeometryPropPage, CMFCPropertyPage)

BEGIN_MESSAGE_MAP(QUOROutlineGeometryPropPage, OutlineGeometryPropPage)
ON_EN_SETFOCUS(kSeamGuideOffset, &QUOROutlineGeometryPropPage::OnEnSetFocusSeamOffsetEd)
ON_EN_KILLFOCUS(kSeamGuideOffset, &QUOROutlineGeometryPropPage::OnEnKillFocusSeamOffsetEd)
ON_EN_SETFOCUS(kLeaderSeekLimit, &QUOROutlineGeometryPropPage::OnEnSetFocusLeaderSeekLimitEd)
ON_EN_KILLFOCUS(kLeaderSeekLimit, &QUOROutlineGeometryPropPage::OnEnKillFocusLeaderSeekLimitEd)
ON_BN_CLICKED(kLimitLeaderSeekCheck, &QUOROutlineGeometryPropPage::OnBnClickedLeaderSeekLimitCb)
ON_BN_CLICKED(kStartLineSelect, &QUOROutlineGeometryPropPage::OnBnClickedStartLineSelect)
ON_BN_CLICKED(kStartLineClear, &QUOROutlineGeometryPropPage::OnBnClickedStartLineClear)
ON_BN_CLICKED(kStartPointSelect, &QUOROutlineGeometryPropPage::OnBnClickedStartPointsSelect)
ON_BN_CLICKED(kStartPointClear, &QUOROutlineGeometryPropPage::OnBnClickedStartPointsClear)
END_MESSAGE_MAP()

QUOROutlineGeometryPropPage::QUOROutlineGeometryPropPage(CWnd* sheet, MCAMOp& op,
                                                         QUOROutlineEngineParams& params)
    : OutlineGeometryPropPage(sheet, AddInTemplate(kQUOROutlineGeometryTemplate).id, op, params),
      m_quorParams(&params), m_toolpathStart(sheet, op, params)
{
}

// The start section's controls join the page's own exchange, so one UpdateData on the page moves
// both sets.
void QUOROutlineGeometryPropPage::DoDataExchange(CDataExchange* exchange)
{
    OutlineGeometryPropPage::DoDataExchange(exchange);
    m_toolpathStart.DoDataExchange(exchange);
}

BOOL QUOROutlineGeometryPropPage::OnInitDialog()
{
    OutlineGeometryPropPage::OnInitDialog();
    // The section is set up after the base page and before MapToDlg, which already calls on it. It
    // gets no picture, so the page's focus handlers change the image themselves.
    m_toolpathStart.OnInitDialog(nullptr, nullptr);
    MapToDlg();
    return TRUE;
}

void QUOROutlineGeometryPropPage::MapToDlg()
{
    OutlineGeometryPropPage::MapToDlg();
    m_toolpathStart.MapToDialog();
    // Shows the values only after both the base and the section have loaded theirs.
    UpdateData(FALSE);
}

void QUOROutlineGeometryPropPage::MapToParam()
{
    // Both calls below store from members, so the controls are read once, before either of them.
    UpdateData(TRUE);
    m_toolpathStart.MapToParams();
    OutlineGeometryPropPage::MapToParam();
}

void QUOROutlineGeometryPropPage::OnOK()
{
    // Stores the start section along with the base's values before the base finishes its own OK
    // handling.
    MapToParam();
    OutlineGeometryPropPage::OnOK();
}

BOOL QUOROutlineGeometryPropPage::PreTranslateMessage(MSG* message)
{
    // Enter only reads the controls into members and is then used up. The parameters change when
    // MapToParam runs, on leaving one of the two edits handled here or on OK.
    if (IsKeyDown(message, VK_RETURN))
    {
        UpdateData(TRUE);
        return TRUE;
    }
    return OutlineGeometryPropPage::PreTranslateMessage(message);
}

void QUOROutlineGeometryPropPage::ShowPicture(UINT picture)
{
    ShowAddInPicture(m_picture, picture);
    // This rewrites the exchanged controls from the members, so text not yet read would be lost.
    // The seam offset and seek limit edits avoid that by storing on kill focus, which Windows
    // sends before the next control gets its set focus.
    UpdateData(FALSE);
}

void QUOROutlineGeometryPropPage::OnEnSetFocusSeamOffsetEd()
{
    ShowPicture(kOutlineSeamOffsetPicture);
}

// Stores the whole page, not only the seam offset, so the parameters are up to date before another
// control is used.
void QUOROutlineGeometryPropPage::OnEnKillFocusSeamOffsetEd()
{
    MapToParam();
}

void QUOROutlineGeometryPropPage::OnEnSetFocusLeaderSeekLimitEd()
{
    ShowPicture(kOutlineDefaultPicture);
}

void QUOROutlineGeometryPropPage::OnEnKillFocusLeaderSeekLimitEd()
{
    MapToParam();
}

void QUOROutlineGeometryPropPage::OnBnClickedLeaderSeekLimitCb()
{
    m_toolpathStart.OnBnClickedLeaderSeekLimitCb();
}

// The four chain handlers differ only in the chain type and in selecting or clearing. Selecting
// also passes the sheet, while clearing needs just the page.
void QUOROutlineGeometryPropPage::OnBnClickedStartLineSelect()
{
    m_toolpathStart.SelectStartChainsFor(*this, MCChainType::startLine, m_sheet);
}

void QUOROutlineGeometryPropPage::OnBnClickedStartLineClear()
{
    m_toolpathStart.ClearStartChainsFor(*this, MCChainType::startLine);
}

void QUOROutlineGeometryPropPage::OnBnClickedStartPointsSelect()
{
    m_toolpathStart.SelectStartChainsFor(*this, MCChainType::startPoints, m_sheet);
}

void QUOROutlineGeometryPropPage::OnBnClickedStartPointsClear()
{
    m_toolpathStart.ClearStartChainsFor(*this, MCChainType::startPoints);
}

// --- passes ---

IMPLEMENT_DYNAMIC(QUOROutlinePassesPropPage, CMFCPropertyPage)

BEGIN_MESSAGE_MAP(QUOROutlinePassesPropPage, OutlinePassesPropPage)
ON_EN_SETFOCUS(kOutlineBridgeRadius, &QUOROutlinePassesPropPage::OnEnSetFocusBridgeEd)
ON_EN_SETFOCUS(kOutlineBridgeExtension, &QUOROutlinePassesPropPage::OnEnSetFocusBridgeEd)
ON_EN_SETFOCUS(kOutlineMinimumPassLength, &QUOROutlinePassesPropPage::OnEnSetFocusMinimumPassLengthEd)
ON_EN_SETFOCUS(kOutlineCornerReduction, &QUOROutlinePassesPropPage::OnEnSetFocusQuiet)
ON_EN_SETFOCUS(kOutlineBridgeTravelSpeed, &QUOROutlinePassesPropPage::OnEnSetFocusQuiet)
ON_EN_KILLFOCUS(kOutlineBridgeRadius, &QUOROutlinePassesPropPage::OnEnKillFocusField)
ON_EN_KILLFOCUS(kOutlineBridgeExtension, &QUOROutlinePassesPropPage::OnEnKillFocusField)
ON_EN_KILLFOCUS(kOutlineCornerReduction, &QUOROutlinePassesPropPage::OnEnKillFocusField)
ON_EN_KILLFOCUS(kOutlineMinimumPassLength, &QUOROutlinePassesPropPage::OnEnKillFocusField)
ON_EN_KILLFOCUS(kOutlineBridgeTravelSpeed, &QUOROutlinePassesPropPage::OnEnKillFocusTravelSpeedEd)
ON_BN_CLICKED(kOutlineBridgeSpeedCheck, &QUOROutlinePassesPropPage::OnBnClickedBridgeSpeedCb)
ON_BN_CLICKED(kOutlineClosePassesCheck, &QUOROutlinePassesPropPage::OnBnClickedClosePassesCb)
END_MESSAGE_MAP()

QUOROutlinePassesPropPage::QUOROutlinePassesPropPage(QUOROutlineToolpathParams& params)
    : OutlinePassesPropPage(AddInTemplate(kQUOROutlinePassesTemplate).id, params), m_quorParams(&params),
      m_bridges(params, {kOutlineBridgeRadius, kOutlineBridgeRadiusLabel, kOutlineBridgeExtension,
                         kOutlineBridgeExtensionUnits, kOutlineCornerReduction, kOutlineBridgeSpeedCheck,
                         kOutlineBridgeTravelSpeed, kOutlineMinimumPassLength, kOutlineMinimumPassLengthUnits,
                         kOutlineClosePassesCheck})
{
}

// The bridge section exchanges the controls whose ids the constructor gave it. The corner
// reduction label is attached here because the page paints its background itself.
void QUOROutlinePassesPropPage::DoDataExchange(CDataExchange* exchange)
{
    OutlinePassesPropPage::DoDataExchange(exchange);
    m_bridges.DoDataExchange(exchange);
    DDX_Control(exchange, kOutlineCornerReductionLabel, m_cornerReductionLabel);
    DDX_Control(exchange, kOutlineClosePassesCheck, m_closePassesButton);
}

BOOL QUOROutlinePassesPropPage::OnInitDialog()
{
    // A false result from the base ends the set-up here, before any label or section is touched,
    // and is passed on unchanged.
    if (BOOL const result = OutlinePassesPropPage::OnInitDialog(); !result)
        return result;
    DravinGeneric::SetLengthUnitsText(m_bridges.BridgeExtensionLabel());
    DravinGeneric::SetLengthUnitsText(m_bridges.MinPassLengthUnits());
    // The first argument is the radius label, which also appears in the list of labels to be
    // painted.
    DravinGeneric::PaintLabelBackgrounds(m_bridges.BridgeRadiusLabel(),
                                         {&m_bridges.BridgeRadiusLabel(), &m_bridges.BridgeExtensionLabel(),
                                          &m_cornerReductionLabel, &m_bridges.MinPassLengthUnits()});
    MapToDlg();
    ShowAddInPicture(m_picture, kOutlineDefaultPicture);
    // Runs after MapToDlg, so the speed that is remembered is the one just loaded from the
    // parameters.
    m_bridges.RememberBridgeSpeed();
    return TRUE;
}

void QUOROutlinePassesPropPage::MapToDlg()
{
    OutlinePassesPropPage::MapToDlg();
    m_bridges.MapToDialog();
    // Both box states must be set before EnableLinkingControls, because Linking() reads these
    // members and not the parameters. With linkPasses true and alternatePasses false, Linking()
    // gives false and the section is told to switch its linking controls accordingly.
    m_link = m_quorParams->linkPasses ? BST_CHECKED : BST_UNCHECKED;
    m_alternate = m_quorParams->alternatePasses ? BST_CHECKED : BST_UNCHECKED;
    EnableLinkingControls();
    UpdateData(FALSE);
}

void QUOROutlinePassesPropPage::MapToParam()
{
    // Read first, then stored by the base and after it by the bridge section, so both work from
    // the same set of typed values.
    UpdateData(TRUE);
    OutlinePassesPropPage::MapToParam();
    m_bridges.MapToParams();
}

// Linking counts only when passes are both linked and alternating. The answer is as fresh as the
// last UpdateData(TRUE) or MapToDlg, so a click handler must read the controls before asking.
bool QUOROutlinePassesPropPage::Linking() const
{
    return m_link == BST_CHECKED && m_alternate == BST_CHECKED;
}

void QUOROutlinePassesPropPage::EnableLinkingControls()
{
    m_bridges.EnableLinkingControls(Linking());
}

void QUOROutlinePassesPropPage::OnOK()
{
    OutlinePassesPropPage::OnOK();
}

BOOL QUOROutlinePassesPropPage::PreTranslateMessage(MSG* message)
{
    // Only Esc is stopped here; Enter goes on to the base page.
    if (IsKeyDown(message, VK_ESCAPE))
        return TRUE;
    return OutlinePassesPropPage::PreTranslateMessage(message);
}

void QUOROutlinePassesPropPage::OnEnSetFocusBridgeEd()
{
    ShowAddInPicture(m_picture, kOutlineBridgePicture);
}

void QUOROutlinePassesPropPage::OnEnSetFocusMinimumPassLengthEd()
{
    ShowAddInPicture(m_picture, kOutlineDefaultPicture);
}

// Deliberately does nothing: the corner reduction and travel speed edits leave the current picture
// as it is. Having a handler also ends the search for one, so no base entry for the same message
// runs.
void QUOROutlinePassesPropPage::OnEnSetFocusQuiet() {}

void QUOROutlinePassesPropPage::OnEnKillFocusField()
{
    MapToParam();
}

void QUOROutlinePassesPropPage::OnEnKillFocusTravelSpeedEd()
{
    MapToParam();
    // The value is remembered after the store, so it is the speed just typed and not the one
    // before it.
    m_bridges.RememberBridgeSpeed();
}

void QUOROutlinePassesPropPage::OnBnClickedBridgeSpeedCb()
{
    // Reads the box that was clicked, and also the states Linking() depends on, before anything
    // below uses them.
    UpdateData(TRUE);
    // Only the speed edit follows the box; the bridge controls keep their state.
    m_bridges.EnableBridgeSpeed(Linking());
    // The order matters from here: the section puts the speed into its member, UpdateData(FALSE)
    // shows it, and MapToParam then reads it back and stores it. Storing first would save the
    // speed from before the click.
    m_bridges.ShowBridgeSpeed();
    UpdateData(FALSE);
    MapToParam();
}

void QUOROutlinePassesPropPage::OnBnClickedClosePassesCb()
{
    // The new box state is stored first, then the image is brought up to date.
    MapToParam();
    ChangePassesImage();
}

// --- process ---

IMPLEMENT_DYNAMIC(QUOROutlineProcessPropPage, CMFCPropertyPage)

BEGIN_MESSAGE_MAP(QUOROutlineProcessPropPage, CMFCPropertyPage)
ON_BN_CLICKED(kSuppressionSelect, &QUOROutlineProcessPropPage::OnBnClickedSuppressionSelect)
ON_BN_CLICKED(kSuppressionClear, &QUOROutlineProcessPropPage::OnBnClickedSuppressionClear)
ON_BN_CLICKED(kDoPullBackCheck, &QUOROutlineProcessPropPage::OnBnClickedPullBackSwitch)
ON_BN_CLICKED(kAvoidBeadsCheck, &QUOROutlineProcessPropPage::OnBnClickedPullBackSwitch)
ON_EN_KILLFOCUS(kPullBackExtension, &QUOROutlineProcessPropPage::OnEnKillFocusField)
ON_EN_KILLFOCUS(kOvlpPullBackExtension, &QUOROutlineProcessPropPage::OnEnKillFocusField)
ON_EN_KILLFOCUS(kPullBackLength, &QUOROutlineProcessPropPage::OnEnKillFocusField)
ON_EN_KILLFOCUS(kOvlpPullBackLength, &QUOROutlineProcessPropPage::OnEnKillFocusField)
ON_EN_KILLFOCUS(kPullBackAngle, &QUOROutlineProcessPropPage::OnEnKillFocusField)
ON_EN_KILLFOCUS(kOutlineUncompressedRaftLayers, &QUOROutlineProcessPropPage::OnEnKillFocusField)
ON_EN_KILLFOCUS(kOutlineMeltReductionPercent, &QUOROutlineProcessPropPage::OnEnKillFocusField)
ON_BN_CLICKED(kAddPullBackCodeCheck, &QUOROutlineProcessPropPage::OnBnClickedReadOnly)
ON_BN_CLICKED(kUseSuppressionCheck, &QUOROutlineProcessPropPage::OnBnClickedReadOnly)
ON_BN_CLICKED(kOutlineAvoidCornerStartCheck, &QUOROutlineProcessPropPage::OnBnClickedAvoidCornerStartCb)
END_MESSAGE_MAP()

QUOROutlineProcessPropPage::QUOROutlineProcessPropPage(MCAMOp& op, QUOROutlineEngineParams& params)
    : OutlineProcessPropPage(AddInTemplate(kQUOROutlineProcessTemplate).id, params),
      m_pullBack(op, params.GetOutlineParams()),
      m_meltReduction(std::make_unique<MeltReductionSelector>(&params.GetProcessParams(), &m_meltReductionPasses,
                                                              &m_meltReductionPercent, &m_toolTip)),
      m_quorParams(&params)
{
    // The corner-start section is given the outline parameters at construction, before
    // OnInitDialog first loads the section.
    m_cornerStart.AddParam(params.GetOutlineParams());
}

// Defined here because deleting through the unique_ptr needs the complete MeltReductionSelector
// type, which this file includes.
QUOROutlineProcessPropPage::~QUOROutlineProcessPropPage() = default;

// Lists its exchange in full and does not call the base version, so a control added to the base's
// exchange would have to be added here too. The melt reduction controls are members of the page;
// the selector works on them through the pointers it got in the constructor.
void QUOROutlineProcessPropPage::DoDataExchange(CDataExchange* exchange)
{
    DDX_Control(exchange, kOutlineMeltReductionPasses, m_meltReductionPasses);
    DDX_ProcessEditInt(exchange, kOutlineUncompressedRaftLayers, m_uncompressedRaftLayers);
    DDX_ProcessEditReal(exchange, kOutlineMeltReductionPercent, m_meltReductionPercent);
    m_cornerStart.DoDataExchange(exchange);
    m_pullBack.DoDataExchange(exchange);
}

BOOL QUOROutlineProcessPropPage::OnInitDialog()
{
    OutlineProcessPropPage::OnInitDialog();
    // Both sections are set up before MapToDlg, which loads them.
    m_cornerStart.OnInitDialog(nullptr, nullptr);
    m_pullBack.OnInitDialog(nullptr, nullptr);
    MapToDlg();
    return TRUE;
}

void QUOROutlineProcessPropPage::MapToDlg()
{
    OutlineProcessPropPage::MapToDlg();
    // Limits the raft layer count to 0 through 1000 and sets its current value.
    m_uncompressedRaftLayers.Init(m_quorParams->GetNumUncompressedRaftLayers(), 0, 1000);
    m_meltReduction->AddToolTip(this);
    m_meltReduction->MapToDialog();
    m_cornerStart.MapToDialog();
    m_pullBack.MapToDialog();
    // Goes last so that the fields filled by the page, the selector and both sections are shown
    // together.
    UpdateData(FALSE);
}

void QUOROutlineProcessPropPage::MapToParam()
{
    // Must come before the stores below, which take their values from members filled by this
    // exchange.
    UpdateData(TRUE);
    OutlineProcessPropPage::MapToParam();
    m_quorParams->SetNumUncompressedRaftLayers(m_uncompressedRaftLayers.GetValue());
    m_meltReduction->MapToParams();
    m_cornerStart.MapToParams();
    m_pullBack.MapToParams();
}

void QUOROutlineProcessPropPage::OnOK()
{
    MapToParam();
    // Calls CPropertyPage directly, so the OnOK of the page classes in between is passed over;
    // MapToParam has already stored the values.
    CPropertyPage::OnOK();
}

BOOL QUOROutlineProcessPropPage::PreTranslateMessage(MSG* message)
{
    // Enter stores the page and Esc is dropped. Both return before the sections see the message,
    // so neither key ever reaches them.
    if (IsKeyDown(message, VK_RETURN))
    {
        MapToParam();
        return TRUE;
    }
    if (IsKeyDown(message, VK_ESCAPE))
        return TRUE;
    // The sections only get a look at the message: their results are ignored, and the base's
    // answer decides whether it goes on.
    m_cornerStart.PreTranslateMessage(message);
    m_pullBack.PreTranslateMessage(message);
    return OutlineProcessPropPage::PreTranslateMessage(message);
}

void QUOROutlineProcessPropPage::OnBnClickedSuppressionSelect()
{
    UpdateData(TRUE);
    // The parent window is passed along for the selection. The read before it keeps typed values
    // in the members while the user is away picking volumes.
    m_pullBack.SelectSuppressionVolumes(GetParent());
}

void QUOROutlineProcessPropPage::OnBnClickedSuppressionClear()
{
    UpdateData(TRUE);
    m_pullBack.ClearSuppressionVolumes();
}

void QUOROutlineProcessPropPage::OnBnClickedPullBackSwitch()
{
    UpdateData(TRUE);
    // The pull-back and avoid-beads boxes share this handler, since either one can change which
    // controls apply. Their new states must be read first, as EnableControls works on the section.
    m_pullBack.EnableControls();
}

// Serves the five pull-back edits, the raft layer count and the melt reduction percentage. The
// controls are read, the pull-back section stores its edits and may adjust what it shows, and the
// result is written back to the page. The raft layer count is only read into its member here and
// is stored by MapToParam.
void QUOROutlineProcessPropPage::OnEnKillFocusField()
{
    UpdateData(TRUE);
    m_pullBack.StoreAndShowEdits();
    UpdateData(FALSE);
}

// Brings the clicked box into the members without storing it; MapToParam writes it later.
void QUOROutlineProcessPropPage::OnBnClickedReadOnly()
{
    UpdateData(TRUE);
}

void QUOROutlineProcessPropPage::OnBnClickedAvoidCornerStartCb()
{
    UpdateData(TRUE);
    // The section reacts after the read above, so it sees the box as it stands after the click.
    m_cornerStart.OnBnClickedAvoidCornerStartCb();
}

// --- toolpath ---

IMPLEMENT_DYNAMIC(QUOROutlineToolpathPropPage, QUORToolpathPropPage)

BEGIN_MESSAGE_MAP(QUOROutlineToolpathPropPage, QUORToolpathPropPage)
ON_BN_CLICKED(OutlineToolpathPropPage::kReverseAlternatingCheck,
              &QUOROutlineToolpathPropPage::OnBnClickedReverseAlternatingCb)
ON_BN_CLICKED(OutlineToolpathPropPage::kReverseChainOrderCheck,
              &QUOROutlineToolpathPropPage::OnBnClickedReverseChainOrderCb)
ON_EN_SETFOCUS(kOutlineInitialZHeight, &QUOROutlineToolpathPropPage::OnEnSetFocusInitialZHeightEd)
ON_EN_KILLFOCUS(kOutlineInitialZHeight, &QUOROutlineToolpathPropPage::OnEnKillFocusInitialZHeightEd)
END_MESSAGE_MAP()

QUOROutlineToolpathPropPage::QUOROutlineToolpathPropPage(MCAMOp& op, QUOROutlineEngineParams& params)
    : QUORToolpathPropPage(static_cast<int>(kQUOROutlineToolpathTemplate), op, params, &m_plane), m_quorParams(&params),
      m_plane(op, params), m_minimumClearance(IsMetric() ? 6.35 : 0.25)
{
}

void QUOROutlineToolpathPropPage::DoDataExchange(CDataExchange* exchange)
{
    QUORToolpathPropPage::DoDataExchange(exchange);
    DDX_ProcessEditReal(exchange, kOutlineInitialZHeight, m_initialZHeight);
    DDX_Control(exchange, kOutlineInitialZHeightUnits, m_initialZHeightUnits);
    DDX_Check(exchange, OutlineToolpathPropPage::kReverseAlternatingCheck, m_reverseAlternating);
    DDX_Check(exchange, OutlineToolpathPropPage::kReverseChainOrderCheck, m_reverseChainOrder);
}

BOOL QUOROutlineToolpathPropPage::OnInitDialog()
{
    // The base has to run first: the approach controls used below need their windows attached
    // before they can be disabled and hidden.
    QUORToolpathPropPage::OnInitDialog();
    // The chain order switch stays stored as it is; the outline has no approach move to set.
    if (CWnd* reverseChainOrder = GetDlgItem(OutlineToolpathPropPage::kReverseChainOrderCheck))
        reverseChainOrder->ShowWindow(SW_HIDE);
    for (CWnd* approach : {static_cast<CWnd*>(&m_approach), static_cast<CWnd*>(&m_approachUnits)})
    {
        // Disabled as well as hidden, so that the approach edit and its unit label can take no
        // input.
        approach->EnableWindow(FALSE);
        approach->ShowWindow(SW_HIDE);
    }
    UpdateData(FALSE);
    MapToDlg();
    return TRUE;
}

void QUOROutlineToolpathPropPage::MapToDlg()
{
    QUORToolpathPropPage::MapToDlg();
    // The parameters are bools and the exchanged members are check states, so each is translated
    // on the way in and compared with 0 on the way out.
    m_reverseAlternating = m_quorParams->reverseAlternatingLayerDir ? BST_CHECKED : BST_UNCHECKED;
    m_reverseChainOrder = m_quorParams->reverseChainOrderDirectionEachLayer ? BST_CHECKED : BST_UNCHECKED;
    // The lowest height allowed is m_minimumClearance, 6.35 in metric and 0.25 otherwise. Both are
    // the same length, as 0.25 inch times 25.4 is 6.35 mm. The upper bound of 1e38 is no real
    // limit.
    DravinGeneric::SetUpRealField(m_initialZHeight, m_quorParams->InitialZHeight(), m_minimumClearance, 1e38);
    DravinGeneric::SetLengthUnitsText(m_initialZHeightUnits);
    DravinGeneric::PaintLabelBackgrounds(m_initialZHeightUnits, {&m_initialZHeightUnits});
    UpdateData(FALSE);
}

void QUOROutlineToolpathPropPage::MapClearanceControlsToDlg()
{
    QUORToolpathPropPage::MapClearanceControlsToDlg();
    // Set after the base has filled the clearance controls, so this lower bound is the last one
    // applied. The clearance thus gets the same minimum as the initial Z height.
    m_clearance.SetRange(m_minimumClearance, 1e38);
}

void QUOROutlineToolpathPropPage::MapToParam()
{
    QUORToolpathPropPage::MapToParam();
    m_quorParams->reverseAlternatingLayerDir = m_reverseAlternating != 0;
    // The box is hidden but still exchanged, so the value makes a round trip: a stored true is
    // loaded as BST_CHECKED and written back as true. Leaving out either half would change the
    // stored setting.
    m_quorParams->reverseChainOrderDirectionEachLayer = m_reverseChainOrder != 0;
    m_quorParams->SetInitialZHeight(m_initialZHeight.GetValue());
}

void QUOROutlineToolpathPropPage::OnOK()
{
    MapToParam();
    // Goes straight to CPropertyPage, so the OnOK of the toolpath pages in between does not run;
    // the storing is already done above.
    CPropertyPage::OnOK();
}

BOOL QUOROutlineToolpathPropPage::PreTranslateMessage(MSG* message)
{
    // Enter stores the page and returns TRUE, so the sheet never sees the key and stays open.
    if (IsKeyDown(message, VK_RETURN))
    {
        MapToParam();
        return TRUE;
    }
    if (IsKeyDown(message, VK_ESCAPE))
        return TRUE;
    return QUORToolpathPropPage::PreTranslateMessage(message);
}

void QUOROutlineToolpathPropPage::OnBnClickedReverseAlternatingCb()
{
    // The picture is chosen from the state after the click, so the box is read first. Checked
    // gives the reversed-layers picture, unchecked the forward one, and the parameter waits for
    // MapToParam.
    UpdateData(TRUE);
    ShowAddInPicture(m_picture, m_reverseAlternating == BST_CHECKED ? kOutlineReverseLayersPicture
                                                                   : kOutlineForwardLayersPicture);
}

void QUOROutlineToolpathPropPage::OnBnClickedReverseChainOrderCb()
{
    UpdateData(TRUE);
}

void QUOROutlineToolpathPropPage::OnEnSetFocusInitialZHeightEd()
{
    ShowAddInPicture(m_picture, kOutlineInitialZPicture);
}

// Stores the whole page as soon as the height edit is left, without waiting for Enter or OK.
void QUOROutlineToolpathPropPage::OnEnKillFocusInitialZHeightEd()
{
    MapToParam();
}
