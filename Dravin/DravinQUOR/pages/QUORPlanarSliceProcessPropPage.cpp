/*
 * Moves the values of one property page between its controls and the slice's parameters.
 * OnInitDialog loads the stored values into fields and sections and shows them with one
 * UpdateData(FALSE); Apply goes the other way, starting with UpdateData(TRUE). Both rest on
 * DoDataExchange, which the sections join, so a single UpdateData call carries the whole page. The
 * click handlers likewise read the controls before they call a section, because the sections work
 * on the exchanged members.
 */
#include "Dravin/DravinQUOR/pages/QUORPlanarSliceProcessPropPage.h"

#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "Dravin/DravinQUOR/QUORControlIds.h"
#include "Dravin/DravinQUOR/QUORResources.h"
#include "Dravin/DravinQUOR/pages/PageKeys.h"
#include "Dravin/DravinQUOR/pages/QUORPlanarSlicePageIds.h"

using namespace DravinQUOR;

namespace
{
// The void section's controls, which keep the operation library's ids.
constexpr int kDetectVoidsCheck = 18024;
constexpr int kDetectLongNarrowCheck = 18309;
constexpr int kMinVoidLengthEdit = 18308;
constexpr int kMinLongNarrowEdit = 18310;
constexpr int kVoidOverlapEdit = 18311;
constexpr int kVoidExtensionOverlapEdit = 18312;
constexpr int kVoidMinPassLengthEdit = 18313;
constexpr int kAvoidCornerStartCheck = 18340;
} // namespace

IMPLEMENT_DYNAMIC(QUORPlanarSliceProcessPropPage, CMFCPropertyPage)

QUORPlanarSliceProcessPropPage::QUORPlanarSliceProcessPropPage(MCAMOp& op,
                                                               QUORPlanarSliceEngineParams& params)
    : CMFCPropertyPage(AddInTemplate(kPlanarSliceProcessTemplate).id), m_engineParams(params),
      m_raftSection(params), m_pullBackSection(op, params.GetBoundaryParams()),
      m_voidSection(params.GetVoidParams()),
      m_meltReduction(std::make_unique<MeltReductionSelector>(&params.GetProcessParams(), &m_meltPasses,
                                                              &m_meltPercentage, &m_toolTip))
{
    // This section is built without parameters, so it gets them here, before OnInitDialog maps it.
    // The pull-back section is given the same boundary parameters.
    m_cornerStartSection.AddParam(params.GetBoundaryParams());
}

QUORPlanarSliceProcessPropPage::~QUORPlanarSliceProcessPropPage() = default;

// Runs in both directions: UpdateData(TRUE) reads the controls, UpdateData(FALSE) writes them. A
// control or section left out here would keep showing its old state and its edits would be lost.
void QUORPlanarSliceProcessPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    DDX_Control(exchange, kMeltPassesDropDown, m_meltPasses);
    DDX_Radio(exchange, kStockOnTopRadio, m_stockOnTop);
    DDX_ProcessEditInt(exchange, kNumTopLayers, m_numTopLayers);
    DDX_ProcessEditReal(exchange, kMeltPercentage, m_meltPercentage);
    m_raftSection.DoDataExchange(exchange);
    m_voidSection.DoDataExchange(exchange);
    m_cornerStartSection.DoDataExchange(exchange);
    m_pullBackSection.DoDataExchange(exchange);
}

BOOL QUORPlanarSliceProcessPropPage::OnInitDialog()
{
    // The base call comes first, since its data exchange attaches the control members that the
    // sections and the melt selector work with below.
    CMFCPropertyPage::OnInitDialog();
    m_raftSection.OnInitDialog(nullptr, nullptr);
    m_voidSection.OnInitDialog(nullptr, this);
    m_cornerStartSection.OnInitDialog(nullptr, nullptr);
    m_pullBackSection.OnInitDialog(nullptr, nullptr);
    // Turns the stored option into the zero-based index that DDX_Radio expects. With addLayers the
    // index is 2, which selects the control 19720 + 2 = 19722. Options without a case of their own
    // show the first choice.
    switch (m_engineParams.GetStockOnTopOption())
    {
    case StockOnTopOption::expandLayers:
        m_stockOnTop = 1;
        break;
    case StockOnTopOption::addLayers:
        m_stockOnTop = 2;
        break;
    default:
        m_stockOnTop = 0;
        break;
    }
    m_numTopLayers.Init(m_engineParams.GetNumTopLayers(), 0, 1000);
    m_meltReduction->AddToolTip(this);
    m_meltReduction->MapToDialog();
    m_raftSection.MapToDialog();
    m_voidSection.MapToDialog();
    m_cornerStartSection.MapToDialog();
    m_pullBackSection.MapToDialog();
    // Comes after the mapping calls, which fill members; this puts their values on the screen.
    UpdateData(FALSE);
    return TRUE;
}

// Stores the page and its sections without closing anything, so that Enter and OK can share it.
void QUORPlanarSliceProcessPropPage::Apply()
{
    UpdateData(TRUE);
    // The radio index is cast straight to the enumeration, so expandLayers must have the value 1
    // and addLayers 2 to match the switch in OnInitDialog. Reordering the enumerators or the
    // buttons would store a different option from the one shown.
    m_engineParams.SetStockOnTopOption(static_cast<StockOnTopOption>(m_stockOnTop));
    m_engineParams.SetNumTopLayers(m_numTopLayers.GetValue());
    m_meltReduction->MapToParams();
    m_raftSection.MapToParams();
    m_voidSection.MapToParams();
    m_cornerStartSection.MapToParams();
    m_pullBackSection.MapToParams();
}

void QUORPlanarSliceProcessPropPage::OnOK()
{
    Apply();
    CMFCPropertyPage::OnOK();
}

// Enter stores the page and Escape does nothing; both return TRUE, so the dialog never sees them
// and the sheet stays open.
BOOL QUORPlanarSliceProcessPropPage::PreTranslateMessage(MSG* message)
{
    if (IsKeyDown(message, VK_RETURN))
    {
        Apply();
        HWND const focus = ::GetFocus();
        int const focusedId = focus ? ::GetDlgCtrlID(focus) : 0;
        // Enter leaves the focus in the edit, so no kill-focus message arrives to start the
        // overlap check. It is called here instead, after Apply has read the typed value.
        if (focusedId == kVoidOverlapEdit || focusedId == kVoidExtensionOverlapEdit)
            m_voidSection.OnEnKillFocusOverlapEd();
        return TRUE;
    }
    if (IsKeyDown(message, VK_ESCAPE))
        return TRUE;
    // The void section sees the message before the base does, because the base may consume it.
    m_voidSection.PreTranslateMessage(message);
    return CMFCPropertyPage::PreTranslateMessage(message);
}

// Shared by all the edits in the message map, whichever one lost the focus. The order matters: the
// typed text is read, the sections work on the values, and the result is written back, so a value
// changed by a check replaces what was typed. Apply is not called, so the number of top layers and
// the melt percentage stay in their fields for now.
void QUORPlanarSliceProcessPropPage::OnEnKillFocusAnyEd()
{
    UpdateData(TRUE);
    m_voidSection.OnEnKillFocusMinLongNarrowAxisLengthEd();
    m_voidSection.OnEnKillFocusMinMajorAxisLengthEd();
    m_voidSection.OnEnKillFocusOverlapEd();
    m_pullBackSection.StoreAndShowEdits();
    UpdateData(FALSE);
}

// Serves the two check boxes on which the enabling of other pull-back controls depends. The new
// tick must be read first, or EnableControls would work from the state before the click.
void QUORPlanarSliceProcessPropPage::OnBnClickedPullBackSwitch()
{
    UpdateData(TRUE);
    m_pullBackSection.EnableControls();
}

// These ticks switch no other control, so taking them into the members is enough; Apply passes
// them on later.
void QUORPlanarSliceProcessPropPage::OnBnClickedPullBackOtherCb()
{
    UpdateData(TRUE);
}

// Reads the page first so that edits not yet stored are in the members when the selection starts.
// The parent handed over is the property sheet.
void QUORPlanarSliceProcessPropPage::OnBnClickedSelectSuppressionBtn()
{
    UpdateData(TRUE);
    m_pullBackSection.SelectSuppressionVolumes(GetParent());
}

void QUORPlanarSliceProcessPropPage::OnBnClickedClearSuppressionBtn()
{
    UpdateData(TRUE);
    m_pullBackSection.ClearSuppressionVolumes();
}

void QUORPlanarSliceProcessPropPage::OnBnClickedDetectVoidsCb()
{
    UpdateData(TRUE);
    m_voidSection.OnBnClickedDetectVoidsCb();
}

void QUORPlanarSliceProcessPropPage::OnBnClickedDetectLongnarrowCb()
{
    UpdateData(TRUE);
    m_voidSection.OnBnClickedDetectLongnarrowCb();
}

void QUORPlanarSliceProcessPropPage::OnBnClickedAvoidCornerStartCb()
{
    UpdateData(TRUE);
    m_cornerStartSection.OnBnClickedAvoidCornerStartCb();
}

// Kill-focus entries decide which edits are checked on leaving. A new edit needs an entry here as
// well as its line in the data exchange, otherwise its value is read only by the next
// UpdateData(TRUE).
BEGIN_MESSAGE_MAP(QUORPlanarSliceProcessPropPage, CMFCPropertyPage)
ON_EN_KILLFOCUS(kNumTopLayers, &QUORPlanarSliceProcessPropPage::OnEnKillFocusAnyEd)
ON_EN_KILLFOCUS(kMeltPercentage, &QUORPlanarSliceProcessPropPage::OnEnKillFocusAnyEd)
ON_EN_KILLFOCUS(kUncompressedRaftLayers, &QUORPlanarSliceProcessPropPage::OnEnKillFocusAnyEd)
ON_EN_KILLFOCUS(kMinVoidLengthEdit, &QUORPlanarSliceProcessPropPage::OnEnKillFocusAnyEd)
ON_EN_KILLFOCUS(kMinLongNarrowEdit, &QUORPlanarSliceProcessPropPage::OnEnKillFocusAnyEd)
ON_EN_KILLFOCUS(kVoidOverlapEdit, &QUORPlanarSliceProcessPropPage::OnEnKillFocusAnyEd)
ON_EN_KILLFOCUS(kVoidExtensionOverlapEdit, &QUORPlanarSliceProcessPropPage::OnEnKillFocusAnyEd)
ON_EN_KILLFOCUS(kVoidMinPassLengthEdit, &QUORPlanarSliceProcessPropPage::OnEnKillFocusAnyEd)
ON_EN_KILLFOCUS(kPullBackExtension, &QUORPlanarSliceProcessPropPage::OnEnKillFocusAnyEd)
ON_EN_KILLFOCUS(kOvlpPullBackExtension, &QUORPlanarSliceProcessPropPage::OnEnKillFocusAnyEd)
ON_EN_KILLFOCUS(kPullBackLength, &QUORPlanarSliceProcessPropPage::OnEnKillFocusAnyEd)
ON_EN_KILLFOCUS(kOvlpPullBackLength, &QUORPlanarSliceProcessPropPage::OnEnKillFocusAnyEd)
ON_EN_KILLFOCUS(kPullBackAngle, &QUORPlanarSliceProcessPropPage::OnEnKillFocusAnyEd)
ON_BN_CLICKED(kDoPullBackCheck, &QUORPlanarSliceProcessPropPage::OnBnClickedPullBackSwitch)
ON_BN_CLICKED(kAvoidBeadsCheck, &QUORPlanarSliceProcessPropPage::OnBnClickedPullBackSwitch)
ON_BN_CLICKED(kAddPullBackCodeCheck, &QUORPlanarSliceProcessPropPage::OnBnClickedPullBackOtherCb)
ON_BN_CLICKED(kUseSuppressionCheck, &QUORPlanarSliceProcessPropPage::OnBnClickedPullBackOtherCb)
ON_BN_CLICKED(kSuppressionSelect, &QUORPlanarSliceProcessPropPage::OnBnClickedSelectSuppressionBtn)
ON_BN_CLICKED(kSuppressionClear, &QUORPlanarSliceProcessPropPage::OnBnClickedClearSuppressionBtn)
ON_BN_CLICKED(kDetectVoidsCheck, &QUORPlanarSliceProcessPropPage::OnBnClickedDetectVoidsCb)
ON_BN_CLICKED(kDetectLongNarrowCheck, &QUORPlanarSliceProcessPropPage::OnBnClickedDetectLongnarrowCb)
ON_BN_CLICKED(kAvoidCornerStartCheck, &QUORPlanarSliceProcessPropPage::OnBnClickedAvoidCornerStartCb)
END_MESSAGE_MAP()
