/*
 * Adds exclusion geometry and toolpath start controls to the planar-slice geometry page. The start
 * controls belong to m_startSection, which takes part in the page's data exchange, loading and
 * storing, so the page's handlers for them mostly forward. Exclusion geometry is handled
 * differently: it lives in the operation itself, and selecting, clearing or showing it acts there
 * at once without passing through MapToParam. Handlers that hand control to the host go through
 * Sheet() to find the window to work with.
 */
#include "Dravin/DravinQUOR/pages/QUORPlanarSliceGeometryPropPage.h"

#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/dialogs/STLSettingsDialogs.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "Dravin/DravinQUOR/QUORControlIds.h"
#include "Dravin/DravinQUOR/QUORResources.h"
#include "Dravin/DravinQUOR/pages/PageKeys.h"
#include "Dravin/DravinQUOR/pages/QUORPlanarSlicePageIds.h"
#include "platform/ui/CString.h"

using namespace DravinQUOR;

namespace
{
// The geometry whose slices cut the boundary passes open.
constexpr auto kExclusionGeometry = static_cast<GeometryPurpose>(7);
constexpr int kSliceRelativeToPartOriginCheck = 19421;
// The operation library's picture the page opens with.
constexpr UINT kGeometryBlankPicture = 18024;
} // namespace

IMPLEMENT_DYNAMIC(QUORPlanarSliceGeometryPropPage, PlanarSliceGeometryPropPage)

QUORPlanarSliceGeometryPropPage::QUORPlanarSliceGeometryPropPage(CWnd* parentSheet, MCAMOp& op,
                                                                 QUORPlanarSliceEngineParams& params)
    : PlanarSliceGeometryPropPage(parentSheet, AddInTemplate(kPlanarSliceGeometryTemplate).id, op, params),
      m_engineParams(params), m_startSection(parentSheet, op, params)
{
    // Set in the constructor, before any window exists, so the section already has the option when
    // its controls are first initialized. The matching check box is handled at the end of this
    // class by forwarding to the same section.
    m_zLimitsSection.m_relativeOriginOption = true;
}

void QUORPlanarSliceGeometryPropPage::DoDataExchange(CDataExchange* exchange)
{
    PlanarSliceGeometryPropPage::DoDataExchange(exchange);
    // Gives the section the same exchange object, so a single UpdateData on the page moves its
    // fields too.
    m_startSection.DoDataExchange(exchange);
    DDX_Control(exchange, kExclusionCount, m_exclusionCount);
    DDX_Control(exchange, kExclusionUnits, m_exclusionUnits);
    DDX_Control(exchange, kExclusionSelect, m_exclusionSelect);
    DDX_Control(exchange, kExclusionClear, m_exclusionClear);
    DDX_Control(exchange, kExclusionShow, m_exclusionShow);
}

BOOL QUORPlanarSliceGeometryPropPage::OnInitDialog()
{
    PlanarSliceGeometryPropPage::OnInitDialog();
    m_startSection.OnInitDialog(nullptr, nullptr);
    DravinGeneric::PaintLabelBackgrounds(m_exclusionCount, {&m_exclusionCount, &m_exclusionUnits});
    ShowExclusionCount();
    // The tool tip is the base's, so a tip is added only if the base managed to create it. The
    // text is loaded with the add-in's resources current, because the string id is one of its own.
    if (m_toolTipCreated)
    {
        ResourceSwitch resources;
        CString tip;
        tip.LoadString(kExclusionSelectTip);
        m_toolTip.AddTool(&m_exclusionSelect, tip.GetString());
    }
    return TRUE;
}

void QUORPlanarSliceGeometryPropPage::MapToDlg()
{
    PlanarSliceGeometryPropPage::MapToDlg();
    m_startSection.MapToDialog();
    {
        ResourceSwitch resources;
        DravinGeneric::SetLengthUnitsText(m_exclusionUnits);
        DravinGeneric::PaintLabelBackgrounds(m_exclusionUnits, {&m_exclusionUnits});
    }
    DravinGeneric::SetUpSelectionButtons(m_exclusionSelect, m_exclusionClear);
    // Comes last so that it carries out the values loaded by both the base and the start section.
    UpdateData(FALSE);
}

void QUORPlanarSliceGeometryPropPage::MapToParam()
{
    // Reads the page's and the section's controls in one go; without it both stores below would
    // write the values from the previous exchange.
    UpdateData(TRUE);
    PlanarSliceGeometryPropPage::MapToParam();
    m_startSection.MapToParams();
}

void QUORPlanarSliceGeometryPropPage::OnOK()
{
    MapToParam();
    // Calls the framework's version directly and so passes over the planar-slice page's own OnOK.
    // The values have already been stored by the line before.
    CMFCPropertyPage::OnOK();
}

BOOL QUORPlanarSliceGeometryPropPage::PreTranslateMessage(MSG* message)
{
    if (IsKeyDown(message, VK_RETURN))
    {
        // Enter only brings the typed text into the members. The parameters are not written until
        // MapToParam runs, for example when a start field loses the focus or on OK. Returning TRUE
        // keeps the key from pressing the default button.
        UpdateData(TRUE);
        return TRUE;
    }
    // As on every page of the add-in, Escape never closes the sheet.
    if (IsKeyDown(message, VK_ESCAPE))
        return TRUE;
    return PlanarSliceGeometryPropPage::PreTranslateMessage(message);
}

// Falls back to the window's parent when no sheet was given, so the picking and showing handlers
// share one rule for which window to use.
CWnd* QUORPlanarSliceGeometryPropPage::Sheet()
{
    return m_parent ? m_parent : GetParent();
}

void QUORPlanarSliceGeometryPropPage::ShowExclusionCount()
{
    DravinGeneric::ShowCount(m_exclusionCount, m_op.NumEntities(kExclusionGeometry));
}

void QUORPlanarSliceGeometryPropPage::OnBnClickedSelectExclusionBtn()
{
    // The count label is passed along with the request, so unlike clearing, this handler makes no
    // call to ShowExclusionCount.
    m_op.SelectGeometry(kExclusionGeometry, Sheet(), &m_exclusionCount);
}

void QUORPlanarSliceGeometryPropPage::OnBnClickedClearExclusionBtn()
{
    m_op.DeleteEntities(kExclusionGeometry);
    // Asks the operation for the count again instead of writing zero, so the label shows what is
    // really left.
    ShowExclusionCount();
}

void QUORPlanarSliceGeometryPropPage::OnBnClickedShowExclusionBtn()
{
    // Must be a named local: it has to live until ShowSelectedEntities returns, and a temporary
    // would end before that call began.
    DravinGeneric::HostInteraction suspended(Sheet());
    m_op.ShowSelectedEntities(kExclusionGeometry);
}

void QUORPlanarSliceGeometryPropPage::OnBnClickedSelectStartLinesBtn()
{
    // Lines and points share one section method and differ only in the chain type. Selecting needs
    // the sheet, whereas clearing works without it because nothing is picked.
    m_startSection.SelectStartChainsFor(*this, MCChainType::startLine, Sheet());
}

void QUORPlanarSliceGeometryPropPage::OnBnClickedClearStartLinesBtn()
{
    m_startSection.ClearStartChainsFor(*this, MCChainType::startLine);
}

void QUORPlanarSliceGeometryPropPage::OnBnClickedSelectStartPointsBtn()
{
    m_startSection.SelectStartChainsFor(*this, MCChainType::startPoints, Sheet());
}

void QUORPlanarSliceGeometryPropPage::OnBnClickedClearStartPointsBtn()
{
    m_startSection.ClearStartChainsFor(*this, MCChainType::startPoints);
}

void QUORPlanarSliceGeometryPropPage::OnBnClickedLeaderSeekLimitCb()
{
    m_startSection.OnBnClickedLeaderSeekLimitCb();
}

void QUORPlanarSliceGeometryPropPage::OnEnKillFocusStartEd()
{
    // Serves both the seam offset and the leader seek limit, and stores the whole page, not just
    // the field that was left.
    MapToParam();
}

void QUORPlanarSliceGeometryPropPage::OnEnSetFocusSeamOffsetEd()
{
    ResourceSwitch resources;
    m_picture.SetImage(kSeamOffsetPicture);
}

void QUORPlanarSliceGeometryPropPage::OnEnSetFocusLeaderSeekLimitEd()
{
    // This picture comes from the operation library, so no resource switch is made here, unlike
    // for the seam offset picture above.
    ShowPicture(kGeometryBlankPicture);
}

void QUORPlanarSliceGeometryPropPage::OnBnClickedStlSettingsBtn()
{
    STLSettingsDlg dialog(m_engineParams, this);
    dialog.DoModal();
}

void QUORPlanarSliceGeometryPropPage::OnBnClickedSliceRelativeToPartOriginCb()
{
    m_zLimitsSection.OnBnClickedSliceRelativeToPartOriginCb();
}

// The two start fields share one handler for losing the focus but have separate ones for gaining
// it, since each shows a different picture. Clicks not listed here go on to the base's map.
BEGIN_MESSAGE_MAP(QUORPlanarSliceGeometryPropPage, PlanarSliceGeometryPropPage)
ON_BN_CLICKED(kExclusionSelect, &QUORPlanarSliceGeometryPropPage::OnBnClickedSelectExclusionBtn)
ON_BN_CLICKED(kExclusionClear, &QUORPlanarSliceGeometryPropPage::OnBnClickedClearExclusionBtn)
ON_BN_CLICKED(kExclusionShow, &QUORPlanarSliceGeometryPropPage::OnBnClickedShowExclusionBtn)
ON_BN_CLICKED(kStartLineSelect, &QUORPlanarSliceGeometryPropPage::OnBnClickedSelectStartLinesBtn)
ON_BN_CLICKED(kStartLineClear, &QUORPlanarSliceGeometryPropPage::OnBnClickedClearStartLinesBtn)
ON_BN_CLICKED(kStartPointSelect, &QUORPlanarSliceGeometryPropPage::OnBnClickedSelectStartPointsBtn)
ON_BN_CLICKED(kStartPointClear, &QUORPlanarSliceGeometryPropPage::OnBnClickedClearStartPointsBtn)
ON_BN_CLICKED(kLimitLeaderSeekCheck, &QUORPlanarSliceGeometryPropPage::OnBnClickedLeaderSeekLimitCb)
ON_EN_KILLFOCUS(kSeamGuideOffset, &QUORPlanarSliceGeometryPropPage::OnEnKillFocusStartEd)
ON_EN_KILLFOCUS(kLeaderSeekLimit, &QUORPlanarSliceGeometryPropPage::OnEnKillFocusStartEd)
ON_EN_SETFOCUS(kSeamGuideOffset, &QUORPlanarSliceGeometryPropPage::OnEnSetFocusSeamOffsetEd)
ON_EN_SETFOCUS(kLeaderSeekLimit, &QUORPlanarSliceGeometryPropPage::OnEnSetFocusLeaderSeekLimitEd)
ON_BN_CLICKED(kStlSettingsButton, &QUORPlanarSliceGeometryPropPage::OnBnClickedStlSettingsBtn)
ON_BN_CLICKED(kSliceRelativeToPartOriginCheck,
              &QUORPlanarSliceGeometryPropPage::OnBnClickedSliceRelativeToPartOriginCb)
END_MESSAGE_MAP()
