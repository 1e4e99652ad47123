/*
 * Runs four property pages that show and edit one large-format surface-outline operation:
 * geometry, passes, process and toolpath. Opening a page runs MapToDlg, which copies parameters
 * into member fields and sends those to the controls with UpdateData(FALSE). MapToParam goes the
 * other way and starts with UpdateData(TRUE), because sections and base pages store from the
 * members, not from the controls. Clicks and edits that belong to a section reach the page first,
 * which forwards them. Several overrides call a class further up than their direct base, so check
 * the qualifier before changing such a call.
 */
#include "Dravin/DravinQUOR/pages/QUORSurfaceOutlinePropPages.h"

#include "Baskel/QUORCore/Params/QUORSurfaceOutlineEngineParams.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/dialogs/STLSettingsDialogs.h"
#include "Dravin/DravinGeneric/pages/ToolpathPropPage.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "Dravin/DravinQUOR/QUORControlIds.h"
#include "Dravin/DravinQUOR/QUORResources.h"
#include "Dravin/DravinQUOR/pages/PageKeys.h"
#include "Dravin/DravinQUOR/pages/QUORSurfaceOutlinePageIds.h"
#include "MCTivu/DialogHelpers.h"
#include "platform/host/sdk/Globals.h"

#include <algorithm>

using namespace DravinQUOR;

namespace
{
// The corner-start section's box. The process page needs its id to route the click to
// m_cornerStart.
constexpr int kSOCornerStartCheck = 18340;
// The Z-limits section's relative-to-part-origin box.
constexpr int kSORelativeToPartOriginCheck = 19421;
// Both speed strings are looked up in the module behind GetChookResourceHandle, not in the
// add-in's own, so the numbers mean nothing without that handle.
constexpr UINT kSOMetricSpeedString = 64;
constexpr UINT kSOInchSpeedString = 63;

// The picture ids belong to the add-in's module, so the switch must be alive while SetImage looks
// the picture up. It ends with the function, which leaves later lookups unaffected.
void ShowAddInImage(UIPNGImage& picture, UINT id)
{
    DravinQUOR::ResourceSwitch library;
    picture.SetImage(id);
}
} // namespace

// --- geometry ---

IMPLEMENT_DYNAMIC(QUORSurfaceOutlineGeometryPropPage, SurfaceOutlineGeometryPropPage)

BEGIN_MESSAGE_MAP(QUORSurfaceOutlineGeometryPropPage, SurfaceOutlineGeometryPropPage)
ON_BN_CLICKED(kStartLineSelect, &QUORSurfaceOutlineGeometryPropPage::OnBnClickedSelectStartLinesBtn)
ON_BN_CLICKED(kStartLineClear, &QUORSurfaceOutlineGeometryPropPage::OnBnClickedClearStartLinesBtn)
ON_BN_CLICKED(kStartPointSelect, &QUORSurfaceOutlineGeometryPropPage::OnBnClickedSelectStartPointsBtn)
ON_BN_CLICKED(kStartPointClear, &QUORSurfaceOutlineGeometryPropPage::OnBnClickedClearStartPointsBtn)
ON_BN_CLICKED(kLimitLeaderSeekCheck, &QUORSurfaceOutlineGeometryPropPage::OnBnClickedLeaderSeekLimitCb)
ON_EN_KILLFOCUS(kSeamGuideOffset, &QUORSurfaceOutlineGeometryPropPage::OnEnKillFocusStartEd)
ON_EN_KILLFOCUS(kLeaderSeekLimit, &QUORSurfaceOutlineGeometryPropPage::OnEnKillFocusStartEd)
ON_EN_SETFOCUS(kSeamGuideOffset, &QUORSurfaceOutlineGeometryPropPage::OnEnSetFocusSeamOffsetEd)
ON_EN_SETFOCUS(kLeaderSeekLimit, &QUORSurfaceOutlineGeometryPropPage::OnEnSetFocusLeaderSeekLimitEd)
ON_BN_CLICKED(kSOStlSettingsButton, &QUORSurfaceOutlineGeometryPropPage::OnBnClickedStlSettingsBtn)
ON_BN_CLICKED(kSORelativeToPartOriginCheck,
              &QUORSurfaceOutlineGeometryPropPage::OnBnClickedSliceRelativeToPartOriginCb)
END_MESSAGE_MAP()

QUORSurfaceOutlineGeometryPropPage::QUORSurfaceOutlineGeometryPropPage(CWnd* parentSheet, MCAMOp& op,
                                                                       QUORSurfaceOutlineEngineParams& params)
    : SurfaceOutlineGeometryPropPage(parentSheet, static_cast<int>(AddInTemplate(kSurfaceOutlineGeometryTemplate).id),
                                     op, params),
      m_toolpathStart(parentSheet, op, params), m_slicer(params)
{
    // The Z-limits section belongs to the base page. The option is set in the constructor so that
    // it is in place before the first data exchange and before the dialog is initialised.
    m_zLimitsSection.m_relativeOriginOption = true;
}

QUORSurfaceOutlineGeometryPropPage::~QUORSurfaceOutlineGeometryPropPage() = default;

void QUORSurfaceOutlineGeometryPropPage::DoDataExchange(CDataExchange* exchange)
{
    // UpdateData runs this in both directions, so one call moves the base page's fields and the
    // start section's together.
    SurfaceOutlineGeometryPropPage::DoDataExchange(exchange);
    m_toolpathStart.DoDataExchange(exchange);
}

BOOL QUORSurfaceOutlineGeometryPropPage::OnInitDialog()
{
    // The base call comes first because it runs the first data exchange, which ties the member
    // controls to their windows. The picture and the start section need that.
    SurfaceOutlineGeometryPropPage::OnInitDialog();
    ShowAddInPicture(kSODefaultPicture);
    m_toolpathStart.OnInitDialog(&m_picture, nullptr);
    MapToDlg();
    return TRUE;
}

void QUORSurfaceOutlineGeometryPropPage::MapToDlg()
{
    // The exchange also covers the start section, so its members are filled first: an
    // UpdateData(FALSE) made on the way would otherwise send out old values.
    m_toolpathStart.MapToDialog();
    SurfaceOutlineGeometryPropPage::MapToDlg();
    UpdateData(FALSE);
}

void QUORSurfaceOutlineGeometryPropPage::MapToParam()
{
    // Reads the controls before anything is stored; without it the base page and the start section
    // would store what the members held before the user's last edit.
    UpdateData(TRUE);
    SurfaceOutlineGeometryPropPage::MapToParam();
    m_toolpathStart.MapToParams();
}

void QUORSurfaceOutlineGeometryPropPage::ShowAddInPicture(UINT picture)
{
    ShowAddInImage(m_picture, picture);
}

void QUORSurfaceOutlineGeometryPropPage::OnBnClickedSelectStartLinesBtn()
{
    // Start lines and start points share one selection routine and differ only in the chain type.
    // The parent sheet goes along because it has to step aside while the user picks.
    m_toolpathStart.SelectStartChainsFor(*this, MCChainType::startLine, m_toolpathStart.ParentSheet());
}

void QUORSurfaceOutlineGeometryPropPage::OnBnClickedClearStartLinesBtn()
{
    // Clearing takes no sheet, since nothing is picked on the screen.
    m_toolpathStart.ClearStartChainsFor(*this, MCChainType::startLine);
}

void QUORSurfaceOutlineGeometryPropPage::OnBnClickedSelectStartPointsBtn()
{
    m_toolpathStart.SelectStartChainsFor(*this, MCChainType::startPoints, m_toolpathStart.ParentSheet());
}

void QUORSurfaceOutlineGeometryPropPage::OnBnClickedClearStartPointsBtn()
{
    m_toolpathStart.ClearStartChainsFor(*this, MCChainType::startPoints);
}

void QUORSurfaceOutlineGeometryPropPage::OnBnClickedLeaderSeekLimitCb()
{
    // Windows sends a control's notification to the page as its parent window, so the section
    // learns of the click only through this call.
    m_toolpathStart.OnBnClickedLeaderSeekLimitCb();
}

void QUORSurfaceOutlineGeometryPropPage::OnEnKillFocusStartEd()
{
    // Shared by the seam offset and the leader-seek limit. Leaving either edit stores the whole
    // page, not just that value.
    MapToParam();
}

void QUORSurfaceOutlineGeometryPropPage::OnEnSetFocusSeamOffsetEd()
{
    ShowAddInPicture(kSOSeamOffsetPicture);
}

void QUORSurfaceOutlineGeometryPropPage::OnEnSetFocusLeaderSeekLimitEd()
{
    // There is no picture for this limit. The default is put back because leaving the seam offset
    // does not do so, and its picture would otherwise stay up beside the wrong field.
    ShowAddInPicture(kSODefaultPicture);
}

void QUORSurfaceOutlineGeometryPropPage::OnBnClickedStlSettingsBtn()
{
    // m_slicer refers to the parameters given to the constructor, so the dialog opens on the
    // operation's own settings. The page keeps no copy to refresh, and DoModal's result is not
    // used.
    STLSettingsDlg dialog(m_slicer, this);
    dialog.DoModal();
}

void QUORSurfaceOutlineGeometryPropPage::OnBnClickedSliceRelativeToPartOriginCb()
{
    m_zLimitsSection.OnBnClickedSliceRelativeToPartOriginCb();
}

// --- passes ---

IMPLEMENT_DYNAMIC(QUORSurfaceOutlinePassesPropPage, SurfaceOutlinePassesPropPage)

BEGIN_MESSAGE_MAP(QUORSurfaceOutlinePassesPropPage, SurfaceOutlinePassesPropPage)
ON_EN_SETFOCUS(kSOBridgeRadius, &QUORSurfaceOutlinePassesPropPage::OnEnSetFocusBridgeEd)
ON_EN_SETFOCUS(kSOBridgeExtension, &QUORSurfaceOutlinePassesPropPage::OnEnSetFocusBridgeEd)
ON_EN_SETFOCUS(kSOMinPassLength, &QUORSurfaceOutlinePassesPropPage::OnEnSetFocusMinPassLengthEd)
ON_EN_KILLFOCUS(kSOBridgeRadius, &QUORSurfaceOutlinePassesPropPage::OnEnKillFocusPassesEd)
ON_EN_KILLFOCUS(kSOBridgeExtension, &QUORSurfaceOutlinePassesPropPage::OnEnKillFocusPassesEd)
ON_EN_KILLFOCUS(kSOCornerOutputReduction, &QUORSurfaceOutlinePassesPropPage::OnEnKillFocusPassesEd)
ON_EN_KILLFOCUS(kSOMinPassLength, &QUORSurfaceOutlinePassesPropPage::OnEnKillFocusPassesEd)
ON_EN_KILLFOCUS(kSOBridgeSpeed, &QUORSurfaceOutlinePassesPropPage::OnEnKillFocusBridgeSpeedEd)
ON_BN_CLICKED(kSOBridgeSpeedEqualCheck, &QUORSurfaceOutlinePassesPropPage::OnBnClickedBridgeSpeedEqualCb)
ON_BN_CLICKED(kSOClosePassesCheck, &QUORSurfaceOutlinePassesPropPage::OnBnClickedClosePassesCb)
END_MESSAGE_MAP()

QUORSurfaceOutlinePassesPropPage::QUORSurfaceOutlinePassesPropPage(QUOROutlineToolpathParams& params)
    : SurfaceOutlinePassesPropPage(static_cast<int>(AddInTemplate(kSurfaceOutlinePassesTemplate).id), params),
      m_quorParams(params),
      m_bridges(params, {kSOBridgeRadius, kSOBridgeRadiusLabel, kSOBridgeExtension, kSOBridgeExtensionLabel,
                         kSOCornerOutputReduction, kSOBridgeSpeedEqualCheck, kSOBridgeSpeed, kSOMinPassLength,
                         kSOMinPassLengthUnits, kSOClosePassesCheck})
{
}

QUORSurfaceOutlinePassesPropPage::~QUORSurfaceOutlinePassesPropPage() = default;

void QUORSurfaceOutlinePassesPropPage::DoDataExchange(CDataExchange* exchange)
{
    SurfaceOutlinePassesPropPage::DoDataExchange(exchange);
    m_bridges.DoDataExchange(exchange);
    // The bridge section's id list has no entry for the speed's units label, so the page attaches
    // and later enables that label itself.
    DDX_Control(exchange, kSOBridgeSpeedUnits, m_bridgeSpeedUnits);
}

BOOL QUORSurfaceOutlinePassesPropPage::OnInitDialog()
{
    // Goes past the direct base to the outline passes page, as MapToDlg and OnOK do; MapToParam
    // and PreTranslateMessage do use the direct base.
    OutlinePassesPropPage::OnInitDialog();
    SetUnitsText(&m_bridgeSpeedUnits, kSOMetricSpeedString, kSOInchSpeedString,
                 DravinGeneric::GetChookResourceHandle());
    DravinGeneric::SetLengthUnitsText(m_bridges.MinPassLengthUnits());
    DravinGeneric::PaintLabelBackgrounds(m_bridges.BridgeRadiusLabel(),
                                         {&m_bridges.BridgeRadiusLabel(), &m_bridges.BridgeExtensionLabel(),
                                          &m_bridgeSpeedUnits, &m_bridges.MinPassLengthUnits()});
    MapToDlg();
    ShowAddInPicture(kSODefaultPicture);
    // Must follow MapToDlg, so that the speed remembered is the one loaded from the parameters and
    // not an empty field.
    m_bridges.RememberBridgeSpeed();
    return TRUE;
}

void QUORSurfaceOutlinePassesPropPage::MapToDlg()
{
    // The outline passes alone: the direction keeps what it was given when the page was made.
    OutlinePassesPropPage::MapToDlg();
    m_bridges.MapToDialog();
    // EnableLinkingControls decides from m_link and m_alternate, so both are set before it is
    // called.
    m_link = DravinGeneric::CheckBoxState(m_quorParams.linkPasses);
    m_alternate = DravinGeneric::CheckBoxState(m_quorParams.alternatePasses);
    EnableLinkingControls();
    UpdateData(FALSE);
}

void QUORSurfaceOutlinePassesPropPage::MapToParam()
{
    UpdateData(TRUE);
    SurfaceOutlinePassesPropPage::MapToParam();
    m_bridges.MapToParams();
}

void QUORSurfaceOutlinePassesPropPage::EnableLinkingControls()
{
    // Reads the members, not the boxes, so callers must bring them up to date first. With
    // alternate checked and link unchecked, linked is false and both bridge labels are greyed.
    bool const linked = m_alternate == BST_CHECKED && m_link == BST_CHECKED;
    m_bridges.EnableLinkingControls(linked);
    // Here the labels and the speed's units follow their edits.
    m_bridges.BridgeRadiusLabel().EnableWindow(linked);
    m_bridges.BridgeExtensionLabel().EnableWindow(linked);
    // The units need more than linked passes: with linked true but the bridge speed set equal to
    // the passes' speed, they stay disabled like their edit.
    m_bridgeSpeedUnits.EnableWindow(m_bridges.OwnBridgeSpeed(linked));
}

void QUORSurfaceOutlinePassesPropPage::OnOK()
{
    OutlinePassesPropPage::OnOK();
}

BOOL QUORSurfaceOutlinePassesPropPage::PreTranslateMessage(MSG* message)
{
    // Swallows Escape so that it cannot cancel the sheet. Return is not handled here and goes on
    // to the base page.
    if (IsKeyDown(message, VK_ESCAPE))
        return TRUE;
    return SurfaceOutlinePassesPropPage::PreTranslateMessage(message);
}

void QUORSurfaceOutlinePassesPropPage::ShowAddInPicture(UINT picture)
{
    ShowAddInImage(m_picture, picture);
}

void QUORSurfaceOutlinePassesPropPage::OnEnSetFocusBridgeEd()
{
    // Radius and extension share one picture and therefore one handler.
    ShowAddInPicture(kSOBridgePicture);
}

void QUORSurfaceOutlinePassesPropPage::OnEnSetFocusMinPassLengthEd()
{
    ShowAddInPicture(kSODefaultPicture);
}

void QUORSurfaceOutlinePassesPropPage::OnEnKillFocusPassesEd()
{
    MapToParam();
}

void QUORSurfaceOutlinePassesPropPage::OnEnKillFocusBridgeSpeedEd()
{
    MapToParam();
    // Comes after MapToParam, whose UpdateData(TRUE) brings the typed speed into the section; the
    // other way round, the previous speed would be remembered.
    m_bridges.RememberBridgeSpeed();
}

// Each step depends on the one before. The new box state is read, the controls are enabled by it,
// and ShowBridgeSpeed sets the speed to display. UpdateData(FALSE) must then send that speed to
// the edit, because MapToParam begins by reading the edits back and would otherwise pick up the
// old text.
void QUORSurfaceOutlinePassesPropPage::OnBnClickedBridgeSpeedEqualCb()
{
    UpdateData(TRUE);
    EnableLinkingControls();
    m_bridges.ShowBridgeSpeed();
    UpdateData(FALSE);
    MapToParam();
}

void QUORSurfaceOutlinePassesPropPage::OnBnClickedClosePassesCb()
{
    MapToParam();
    // The image is changed only after the new box state has been read and stored.
    ChangePassesImage();
}

// --- process ---

IMPLEMENT_DYNAMIC(QUORSurfaceOutlineProcessPropPage, SurfaceOutlineProcessPropPage)

BEGIN_MESSAGE_MAP(QUORSurfaceOutlineProcessPropPage, CMFCPropertyPage)
ON_EN_KILLFOCUS(kSOTopLayers, &QUORSurfaceOutlineProcessPropPage::OnEnKillFocusProcessEd)
ON_EN_KILLFOCUS(kSOUncompressedRaftLayers, &QUORSurfaceOutlineProcessPropPage::OnEnKillFocusProcessEd)
ON_EN_KILLFOCUS(kSOMeltPercentage, &QUORSurfaceOutlineProcessPropPage::OnEnKillFocusProcessEd)
ON_EN_KILLFOCUS(kPullBackExtension, &QUORSurfaceOutlineProcessPropPage::OnEnKillFocusProcessEd)
ON_EN_KILLFOCUS(kOvlpPullBackExtension, &QUORSurfaceOutlineProcessPropPage::OnEnKillFocusProcessEd)
ON_EN_KILLFOCUS(kPullBackLength, &QUORSurfaceOutlineProcessPropPage::OnEnKillFocusProcessEd)
ON_EN_KILLFOCUS(kOvlpPullBackLength, &QUORSurfaceOutlineProcessPropPage::OnEnKillFocusProcessEd)
ON_EN_KILLFOCUS(kPullBackAngle, &QUORSurfaceOutlineProcessPropPage::OnEnKillFocusProcessEd)
ON_BN_CLICKED(kDoPullBackCheck, &QUORSurfaceOutlineProcessPropPage::OnBnClickedPullBackSwitchCb)
ON_BN_CLICKED(kAvoidBeadsCheck, &QUORSurfaceOutlineProcessPropPage::OnBnClickedPullBackSwitchCb)
ON_BN_CLICKED(kAddPullBackCodeCheck, &QUORSurfaceOutlineProcessPropPage::OnBnClickedPullBackOtherCb)
ON_BN_CLICKED(kUseSuppressionCheck, &QUORSurfaceOutlineProcessPropPage::OnBnClickedPullBackOtherCb)
ON_BN_CLICKED(kSuppressionSelect, &QUORSurfaceOutlineProcessPropPage::OnBnClickedSelectSuppressionBtn)
ON_BN_CLICKED(kSuppressionClear, &QUORSurfaceOutlineProcessPropPage::OnBnClickedClearSuppressionBtn)
ON_BN_CLICKED(kSOCornerStartCheck, &QUORSurfaceOutlineProcessPropPage::OnBnClickedAvoidCornerStartCb)
END_MESSAGE_MAP()

QUORSurfaceOutlineProcessPropPage::QUORSurfaceOutlineProcessPropPage(MCAMOp& op,
                                                                     QUORSurfaceOutlineEngineParams& params)
    : SurfaceOutlineProcessPropPage(static_cast<int>(AddInTemplate(kSurfaceOutlineProcessTemplate).id),
                                    params),
      m_quorParams(params), m_pullBack(op, params.GetOutlineParams()),
      m_meltReduction(&params.GetProcessParams(), &m_meltPasses, &m_meltPercentage, &m_meltToolTip)
{
    // The corner-start section works on the outline parameters within the engine parameters. It
    // gets them here, before the dialog exists, so that MapToDialog has something to load from.
    m_cornerStart.AddParam(params.GetOutlineParams());
}

QUORSurfaceOutlineProcessPropPage::~QUORSurfaceOutlineProcessPropPage() = default;

void QUORSurfaceOutlineProcessPropPage::DoDataExchange(CDataExchange* exchange)
{
    // The base page has no controls here: its exchange is left out.
    DDX_Control(exchange, kSOMeltPasses, m_meltPasses);
    // Top layers, raft layers and melt percentage are exchanged as values, while the melt passes
    // box is attached as a control for m_meltReduction to work on.
    DDX_ProcessEditInt(exchange, kSOTopLayers, m_topLayers);
    DDX_ProcessEditInt(exchange, kSOUncompressedRaftLayers, m_uncompressedRaftLayers);
    DDX_ProcessEditReal(exchange, kSOMeltPercentage, m_meltPercentage);
    m_pullBack.DoDataExchange(exchange);
    m_cornerStart.DoDataExchange(exchange);
}

BOOL QUORSurfaceOutlineProcessPropPage::OnInitDialog()
{
    // Skips the surface-outline process page, whose controls are not on this template. The message
    // map, OnOK and PreTranslateMessage also go straight to CMFCPropertyPage.
    CMFCPropertyPage::OnInitDialog();
    // This page has no picture control, so the sections get null where the geometry page hands
    // over its m_picture.
    m_pullBack.OnInitDialog(nullptr, nullptr);
    m_cornerStart.OnInitDialog(nullptr, nullptr);
    MapToDlg();
    return TRUE;
}

void QUORSurfaceOutlineProcessPropPage::MapToDlg()
{
    // Both layer counts are set up with the limits 0 and 1000, where 0 means no such layers.
    m_topLayers.Init(m_quorParams.GetNumTopLayers(), 0, 1000);
    m_uncompressedRaftLayers.Init(m_quorParams.GetNumUncompressedRaftLayers(), 0, 1000);
    m_meltReduction.AddToolTip(this);
    m_meltReduction.MapToDialog();
    m_pullBack.MapToDialog();
    m_cornerStart.MapToDialog();
    UpdateData(FALSE);
}

void QUORSurfaceOutlineProcessPropPage::MapToParam()
{
    UpdateData(TRUE);
    m_quorParams.SetNumTopLayers(m_topLayers.GetValue());
    m_quorParams.SetStockOnTopOption(StockOnTopOption::addLayers);
    m_quorParams.SetNumUncompressedRaftLayers(m_uncompressedRaftLayers.GetValue());
    // m_meltReduction holds pointers to the page's combo box and percentage field, given in the
    // constructor. It therefore relies on the UpdateData(TRUE) above for the percentage.
    m_meltReduction.MapToParams();
    m_pullBack.MapToParams();
    m_cornerStart.MapToParams();
}

void QUORSurfaceOutlineProcessPropPage::OnOK()
{
    MapToParam();
    CMFCPropertyPage::OnOK();
}

BOOL QUORSurfaceOutlineProcessPropPage::PreTranslateMessage(MSG* message)
{
    // Return stores the page but keeps the sheet open: returning TRUE ends the message here,
    // before it can press the default button.
    if (IsKeyDown(message, VK_RETURN))
    {
        MapToParam();
        return TRUE;
    }
    if (IsKeyDown(message, VK_ESCAPE))
        return TRUE;
    // Both sections see each message other than the two keys above. Their results are not used, so
    // the base class gets the message afterwards in any case.
    m_cornerStart.PreTranslateMessage(message);
    m_pullBack.PreTranslateMessage(message);
    return CMFCPropertyPage::PreTranslateMessage(message);
}

// Stores less than the edit handlers of the other pages. Only the pull-back edits go to the
// parameters here; the layer counts and the melt percentage share this handler but stay in their
// members until MapToParam runs, on Return or OK. The closing UpdateData(FALSE) shows the values
// as the section left them.
void QUORSurfaceOutlineProcessPropPage::OnEnKillFocusProcessEd()
{
    UpdateData(TRUE);
    m_pullBack.StoreAndShowEdits();
    UpdateData(FALSE);
}

void QUORSurfaceOutlineProcessPropPage::OnBnClickedPullBackSwitchCb()
{
    UpdateData(TRUE);
    // The switch boxes decide which pull-back controls can be used, so the enabling runs right
    // after their new state has been read.
    m_pullBack.EnableControls();
}

void QUORSurfaceOutlineProcessPropPage::OnBnClickedPullBackOtherCb()
{
    // These boxes affect no other control. Their state waits in the members until the next
    // MapToParam.
    UpdateData(TRUE);
}

void QUORSurfaceOutlineProcessPropPage::OnBnClickedSelectSuppressionBtn()
{
    // Reads pending edits into the members before the selection starts, so the section works with
    // what the user sees. A property page's parent is the sheet, which is passed on.
    UpdateData(TRUE);
    m_pullBack.SelectSuppressionVolumes(GetParent());
}

void QUORSurfaceOutlineProcessPropPage::OnBnClickedClearSuppressionBtn()
{
    UpdateData(TRUE);
    m_pullBack.ClearSuppressionVolumes();
}

void QUORSurfaceOutlineProcessPropPage::OnBnClickedAvoidCornerStartCb()
{
    UpdateData(TRUE);
    // The section acts on the box state in its members, hence the UpdateData(TRUE) before this
    // call.
    m_cornerStart.OnBnClickedAvoidCornerStartCb();
}

// --- toolpath ---

IMPLEMENT_DYNAMIC(QUORSurfaceOutlineToolpathPropPage, QUORToolpathPropPage)

BEGIN_MESSAGE_MAP(QUORSurfaceOutlineToolpathPropPage, QUORToolpathPropPage)
ON_EN_SETFOCUS(kSOInitialZ, &QUORSurfaceOutlineToolpathPropPage::OnEnSetFocusInitialZEd)
ON_EN_KILLFOCUS(kSOInitialZ, &QUORSurfaceOutlineToolpathPropPage::OnEnKillFocusInitialZEd)
END_MESSAGE_MAP()

QUORSurfaceOutlineToolpathPropPage::QUORSurfaceOutlineToolpathPropPage(MCAMOp& op,
                                                                       QUORSurfaceOutlineEngineParams& params)
    : QUORToolpathPropPage(static_cast<int>(kSurfaceOutlineToolpathTemplate), op, params, &m_plane),
      m_quorParams(params), m_plane(op, params), m_minimumHeight(IsMetric() ? 6.35 : 0.25)
{
}

QUORSurfaceOutlineToolpathPropPage::~QUORSurfaceOutlineToolpathPropPage() = default;

void QUORSurfaceOutlineToolpathPropPage::DoDataExchange(CDataExchange* exchange)
{
    // The base page also runs the exchange of m_plane, whose address the constructor gave it. The
    // same holds for MapToDlg and MapToParam, so the plane section must not be called again here.
    QUORToolpathPropPage::DoDataExchange(exchange);
    DDX_Check(exchange, kSOReverseAlternatingCheck, m_reverseAlternating);
    DDX_ProcessEditReal(exchange, kSOInitialZ, m_initialZ);
    DDX_Control(exchange, kSOInitialZUnits, m_initialZUnits);
}

BOOL QUORSurfaceOutlineToolpathPropPage::OnInitDialog()
{
    // The base initialisation calls MapToDlg virtually, so this page's version already runs once
    // in here.
    BOOL const result = QUORToolpathPropPage::OnInitDialog();
    // The approach is hidden and also disabled, so the keyboard cannot reach it. It stays
    // attached, because the base page still exchanges, limits and stores its value. The casts give
    // the list a single element type.
    for (CWnd* control : {static_cast<CWnd*>(&m_approach), static_cast<CWnd*>(&m_approachUnits)})
    {
        control->EnableWindow(FALSE);
        control->ShowWindow(SW_HIDE);
    }
    UpdateData(FALSE);
    MapToDlg();
    return result;
}

void QUORSurfaceOutlineToolpathPropPage::MapToDlg()
{
    QUORToolpathPropPage::MapToDlg();
    m_reverseAlternating = DravinGeneric::CheckBoxState(m_quorParams.reverseAlternatingLayerDir);
    // The lower limit is m_minimumHeight: 6.35 on a metric host, else 0.25.
    DravinGeneric::SetUpRealField(m_initialZ, m_quorParams.InitialZHeight(), m_minimumHeight, 1e38);
    DravinGeneric::SetLengthUnitsText(m_initialZUnits);
    DravinGeneric::PaintLabelBackgrounds(m_initialZUnits, {&m_initialZUnits});
    UpdateData(FALSE);
}

// Called by the base page's MapToDlg in place of its own version, to set the large-format minimum
// for the clearance. The hidden approach is cut to the clearance: with a clearance of 20 and a
// stored approach of 30 it becomes 20, within 0 to 20.
void QUORSurfaceOutlineToolpathPropPage::MapClearanceControlsToDlg()
{
    double const clearance = m_params->ClearanceHeight();
    DravinGeneric::SetUpRealField(m_clearance, clearance, m_minimumHeight, 1e38);
    DravinGeneric::SetUpRealField(m_approach, std::min(clearance, m_params->ApproachFeedLength()), 0.0,
                                  m_clearance.GetValue());
}

void QUORSurfaceOutlineToolpathPropPage::MapToParam()
{
    UpdateData(TRUE);
    QUORToolpathPropPage::MapToParam();
    m_quorParams.reverseAlternatingLayerDir = m_reverseAlternating == BST_CHECKED;
    // Must come after the base call, which sets the initial Z height to the clearance. With a
    // clearance of 50 and an initial height of 10, the base stores 50 and this line then replaces
    // it with 10.
    m_quorParams.SetInitialZHeight(m_initialZ.GetValue());
}

void QUORSurfaceOutlineToolpathPropPage::OnOK()
{
    MapToParam();
    // Bypasses the large-format base page, whose OnOK would run MapToParam a second time.
    CPropertyPage::OnOK();
}

BOOL QUORSurfaceOutlineToolpathPropPage::PreTranslateMessage(MSG* message)
{
    if (IsKeyDown(message, VK_RETURN))
    {
        // Stores the whole page, where the base page's Return only reads the controls into the
        // members. This check must therefore come before the base call.
        MapToParam();
        return TRUE;
    }
    if (IsKeyDown(message, VK_ESCAPE))
        return TRUE;
    return QUORToolpathPropPage::PreTranslateMessage(message);
}

void QUORSurfaceOutlineToolpathPropPage::OnEnSetFocusInitialZEd()
{
    // This picture is in the add-in's module. The base page's ShowPicture switches to the generic
    // module and would look there instead.
    DravinQUOR::ResourceSwitch library;
    m_picture.SetImage(kSOInitialHeightPicture);
}

void QUORSurfaceOutlineToolpathPropPage::OnEnKillFocusInitialZEd()
{
    // Stores the whole page through the virtual MapToParam, so the clearance and plane are written
    // along with the initial height.
    MapToParam();
}
