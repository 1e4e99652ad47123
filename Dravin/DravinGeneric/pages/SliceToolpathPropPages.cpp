/*
 * Moves values between the slice toolpath dialogs and the engine parameters of planar and radial
 * slices. When a page opens, the retract list is filled and MapToDlg loads the parameters into
 * members, which UpdateData(FALSE) then shows. Leaving a watched edit field or pressing OK runs
 * MapToParam the other way: UpdateData(TRUE) reads the controls into the members, which are then
 * stored. The shared base page fixes the order of these steps and calls virtual hooks where the
 * two slice kinds differ; the derived pages implement them on their own parameter object.
 */
#include "Dravin/DravinGeneric/pages/SliceToolpathPropPages.h"

#include "Baskel/Params/PlanarSliceEngineParams.h"
#include "Baskel/Params/RadialSliceEngineParams.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "platform/ui/CString.h"

namespace
{
// Control ids of the dialog template. The message maps and the data exchange both use them, so a
// changed id has to change in the template too. The top layers, seam offset and taper fields are
// used by the radial page alone.
constexpr int kOuterOffsetEdit = 18429;
constexpr int kInnerOffsetEdit = 18317;
constexpr int kInitialLayerEdit = 18315;
constexpr int kTopLayersEdit = 18282;
constexpr int kSeamOffsetEdit = 18166;
constexpr int kTaperEdit = 18168;
constexpr UINT kTaperTip = 238;
// The offsets are unbounded and shown with the host's default precision.
constexpr uint32_t kOffsetFieldOptions = 0xFFFFFFFFu;
} // namespace

IMPLEMENT_DYNAMIC(SliceToolpathPropPage, ToolpathPropPage)

BEGIN_MESSAGE_MAP(SliceToolpathPropPage, ToolpathPropPage)
ON_EN_KILLFOCUS(kOuterOffsetEdit, &SliceToolpathPropPage::OnEnKillFocusSliceEd)
ON_EN_KILLFOCUS(kInnerOffsetEdit, &SliceToolpathPropPage::OnEnKillFocusSliceEd)
ON_EN_KILLFOCUS(kInitialLayerEdit, &SliceToolpathPropPage::OnEnKillFocusSliceEd)
ON_EN_SETFOCUS(kOuterOffsetEdit, &SliceToolpathPropPage::OnEnSetFocusOuterOffsetEd)
ON_EN_SETFOCUS(kInnerOffsetEdit, &SliceToolpathPropPage::OnEnSetFocusInnerOffsetEd)
ON_EN_SETFOCUS(kInitialLayerEdit, &SliceToolpathPropPage::OnEnSetFocusInitialLayerEd)
END_MESSAGE_MAP()

SliceToolpathPropPage::SliceToolpathPropPage(int templateId, MCAMOp& op, ToolpathEngineParams& params,
                                             PlanePPSection& plane)
    : ToolpathPropPage(templateId, op, params, plane)
{
}

// Runs in both directions, from the controls on UpdateData(TRUE) and to them on UpdateData(FALSE).
// The DDX_Control lines attach the label and combo box objects to their windows on the first pass,
// so those members can't be used before it.
void SliceToolpathPropPage::DoDataExchange(CDataExchange* exchange)
{
    ToolpathPropPage::DoDataExchange(exchange);
    DDX_ProcessEditReal(exchange, kOuterOffsetEdit, m_outerOffset);
    DDX_Control(exchange, 18430, m_outerOffsetUnits);
    ExchangeTopLayers(exchange);
    DDX_ProcessEditReal(exchange, kInnerOffsetEdit, m_innerOffset);
    DDX_Control(exchange, 18412, m_innerOffsetUnits);
    // DDX_Radio carries the zero-based position in the radio group: 0 is boundary first, 1 is fill
    // first.
    DDX_Radio(exchange, kOrderRadioFirst, m_boundaryFillOrder);
    ExchangeSeamAndTaper(exchange);
    DDX_Control(exchange, kRetractRuleDropDown, m_retractRule);
}

BOOL SliceToolpathPropPage::OnInitDialog()
{
    // The base call comes first because the retract combo box has to be attached to its window
    // before SetRetractControl can add items to it.
    BOOL const result = ToolpathPropPage::OnInitDialog();
    LoadRetractRules();
    SetRetractControl();
    MapToDlg();
    return result;
}

// The keys are the numeric values of RetractRule, as the casts in SetRetractControl and
// SetRetractParam rely on. A new rule needs an entry here and a wider range check in
// SetRetractParam.
void SliceToolpathPropPage::LoadRetractRules()
{
    m_retractRuleTexts = {{0, DravinGeneric::kRetractOffText},
                          {1, DravinGeneric::kRetractPerSliceText},
                          {2, DravinGeneric::kRetractPerSectionText},
                          {3, DravinGeneric::kRetractPerRapidText}};
    m_retractRules.clear();
    for (auto const& [rule, text] : m_retractRuleTexts)
        m_retractRules.push_back(rule);
}

// Appends the rules without clearing the combo box, so it should run once per dialog and after
// LoadRetractRules. The item holding the stored rule is remembered on the way: with rule 2 stored,
// chosen takes the index of the per-section text. A stored value outside 0 to 3 matches nothing,
// chosen stays -1 and the first item is selected.
void SliceToolpathPropPage::SetRetractControl()
{
    int const stored = static_cast<int>(m_params->retractRule);
    int chosen = -1;
    DravinGeneric::ResourceSwitch library;
    for (int rule : m_retractRules)
    {
        CString text;
        text.LoadString(m_retractRuleTexts[rule]);
        m_retractRule.AddString(text.GetString());
        int const item = m_retractRule.FindString(-1, text.GetString());
        // The rule travels with the item as its data, so SetRetractParam doesn't have to assume
        // that list position and rule number agree.
        m_retractRule.SetItemData(item, static_cast<DWORD_PTR>(rule));
        if (rule == stored)
            chosen = item;
    }
    m_retractRule.SetCurSel(chosen >= 0 ? chosen : 0);
}

void SliceToolpathPropPage::SetRetractParam()
{
    int const item = m_retractRule.GetCurSel();
    // Without a selection GetCurSel returns -1 and the stored rule is kept.
    if (item < 0)
        return;
    auto const rule = static_cast<int>(m_retractRule.GetItemData(item));
    // Item data outside the four known rules is ignored rather than cast to the enum.
    if (rule >= 0 && rule <= 3)
        m_params->retractRule = static_cast<RetractRule>(rule);
}

void SliceToolpathPropPage::MapToParam()
{
    // Has to come first: the store steps below read members, which hold the typed text only after
    // this exchange.
    UpdateData(TRUE);
    ToolpathPropPage::MapToParam();
    StoreTopLayers();
    SetOffsets(m_outerOffset.GetValue(), m_innerOffset.GetValue());
    StoreSeamAndTaper();
    SetBoundaryFillOrderParam();
    SetRetractParam();
}

void SliceToolpathPropPage::MapToDlg()
{
    ToolpathPropPage::MapToDlg();
    LoadTopLayers();
    m_outerOffset.Init(OuterOffset(), -1e38, 1e38, kOffsetFieldOptions);
    m_innerOffset.Init(InnerOffset(), -1e38, 1e38, kOffsetFieldOptions);
    SetBoundaryFillOrderControl();
    DravinGeneric::SetLengthUnitsText(m_outerOffsetUnits);
    DravinGeneric::SetLengthUnitsText(m_innerOffsetUnits);
    DravinGeneric::PaintLabelBackgrounds(m_outerOffsetUnits, {&m_outerOffsetUnits, &m_innerOffsetUnits});
    LoadSeamAndTaper();
    // Comes last, because the steps above set members such as m_boundaryFillOrder that don't reach
    // the controls until this exchange.
    UpdateData(FALSE);
}

void SliceToolpathPropPage::OnOK()
{
    MapToParam();
    // Goes straight to the MFC page class, so an OnOK of ToolpathPropPage would not run; the
    // storing is done by MapToParam above.
    CMFCPropertyPage::OnOK();
}

void SliceToolpathPropPage::BlankImage()
{
    ShowPicture(kNeutralPicture);
    UpdateData(FALSE);
}

void SliceToolpathPropPage::OnEnKillFocusUpdateEditControls()
{
    UpdateData(TRUE);
}

// Stores the whole page, not just the field being left.
void SliceToolpathPropPage::OnEnKillFocusSliceEd()
{
    MapToParam();
}

void SliceToolpathPropPage::OnEnSetFocusOuterOffsetEd()
{
    ShowPicture(18032);
    // Writes the members back over the controls. Windows reports the loss of focus before the
    // gain, so a field with a kill-focus entry has already been read into its member by now.
    UpdateData(FALSE);
}

void SliceToolpathPropPage::OnEnSetFocusInnerOffsetEd()
{
    ShowPicture(18031);
    UpdateData(FALSE);
}

void SliceToolpathPropPage::OnEnSetFocusInitialLayerEd()
{
    ShowPicture(18214);
    UpdateData(FALSE);
}

IMPLEMENT_DYNAMIC(PlanarSliceToolpathPropPage, SliceToolpathPropPage)

PlanarSliceToolpathPropPage::PlanarSliceToolpathPropPage(int templateId, MCAMOp& op, PlanarSliceEngineParams& params,
                                                         PlanePPSection& plane)
    : SliceToolpathPropPage(templateId, op, params, plane), m_sliceParams(params)
{
}

void PlanarSliceToolpathPropPage::SetBoundaryFillOrderParam()
{
    // Any nonzero value counts as fill first, including the -1 that DDX_Radio gives when no button
    // of the group is set.
    m_sliceParams.SetBoundaryFillOrder(m_boundaryFillOrder != 0 ? BoundaryFillOrderType::fillFirst
                                                                 : BoundaryFillOrderType::boundaryFirst);
}

void PlanarSliceToolpathPropPage::SetBoundaryFillOrderControl()
{
    m_boundaryFillOrder = m_sliceParams.BoundaryFillOrder() != BoundaryFillOrderType::boundaryFirst ? 1 : 0;
}

void PlanarSliceToolpathPropPage::OnEnSetfocusExtraTopLayersEd()
{
    ShowPicture(18211);
    UpdateData(FALSE);
}

double PlanarSliceToolpathPropPage::OuterOffset() const
{
    return m_sliceParams.OuterOffset();
}

double PlanarSliceToolpathPropPage::InnerOffset() const
{
    return m_sliceParams.InnerOffset();
}

void PlanarSliceToolpathPropPage::SetOffsets(double outer, double inner)
{
    m_sliceParams.SetOuterOffset(outer);
    m_sliceParams.SetInnerOffset(inner);
}

IMPLEMENT_DYNAMIC(RadialSliceToolpathPropPage, SliceToolpathPropPage)

BEGIN_MESSAGE_MAP(RadialSliceToolpathPropPage, SliceToolpathPropPage)
ON_EN_KILLFOCUS(kTopLayersEdit, &RadialSliceToolpathPropPage::OnEnKillFocusSliceEd)
ON_EN_KILLFOCUS(kTaperEdit, &RadialSliceToolpathPropPage::OnEnKillFocusSliceEd)
// Stored on leaving as well: the next field's focus handler reloads every control, which would drop the
// typed seam offset otherwise.
ON_EN_KILLFOCUS(kSeamOffsetEdit, &RadialSliceToolpathPropPage::OnEnKillFocusSliceEd)
ON_EN_SETFOCUS(kTopLayersEdit, &RadialSliceToolpathPropPage::OnEnSetFocusTopLayersEd)
ON_EN_SETFOCUS(kTaperEdit, &RadialSliceToolpathPropPage::OnEnSetFocusTaperEd)
ON_EN_SETFOCUS(kSeamOffsetEdit, &RadialSliceToolpathPropPage::OnEnSetFocusSeamOffsetEd)
END_MESSAGE_MAP()

RadialSliceToolpathPropPage::RadialSliceToolpathPropPage(int templateId, MCAMOp& op, RadialSliceEngineParams& params,
                                                         PlanePPSection& plane)
    : SliceToolpathPropPage(templateId, op, params, plane), m_sliceParams(params)
{
}

BOOL RadialSliceToolpathPropPage::OnInitDialog()
{
    // Skips SliceToolpathPropPage::OnInitDialog on purpose of order: that version fills the
    // retract list itself, and filling it again here would list the rules twice. The tip is also
    // added before MapToDlg this way.
    BOOL const result = ToolpathPropPage::OnInitDialog();
    LoadRetractRules();
    SetRetractControl();
    if (m_toolTipCreated)
    {
        DravinGeneric::ResourceSwitch library;
        // Registers the taper field's window with the tooltip, so it needs the field attached by
        // the base initialisation. The tip is given as a string resource id, which is why the
        // resource switch is in scope.
        m_toolTip.AddTool(&m_taper, kTaperTip);
    }
    MapToDlg();
    return result;
}

void RadialSliceToolpathPropPage::ExchangeTopLayers(CDataExchange* exchange)
{
    DDX_ProcessEditInt(exchange, kTopLayersEdit, m_topLayers);
}

void RadialSliceToolpathPropPage::ExchangeSeamAndTaper(CDataExchange* exchange)
{
    DDX_ProcessEditReal(exchange, kSeamOffsetEdit, m_seamOffset);
    DDX_Control(exchange, 18210, m_seamOffsetUnits);
    DDX_ProcessEditReal(exchange, kTaperEdit, m_taper);
}

void RadialSliceToolpathPropPage::LoadTopLayers()
{
    // Accepts 0 to 1000 layers.
    m_topLayers.Init(m_sliceParams.GetNumTopLayers(), 0, 1000);
}

void RadialSliceToolpathPropPage::LoadSeamAndTaper()
{
    DravinGeneric::SetLengthUnitsText(m_seamOffsetUnits);
    DravinGeneric::PaintLabelBackgrounds(m_seamOffsetUnits, {&m_seamOffsetUnits});
    // The seam offset can't go below 0, unlike the inner and outer offsets, whose fields take
    // either sign. The taper may lean either way, from -89 to 89.
    DravinGeneric::SetUpRealField(m_seamOffset, m_sliceParams.SeamAvoidanceOffset(), 0.0, 1e38);
    DravinGeneric::SetUpRealField(m_taper, m_sliceParams.radialTaper, -89.0, 89.0);
}

void RadialSliceToolpathPropPage::StoreTopLayers()
{
    m_sliceParams.SetNumTopLayers(m_topLayers.GetValue());
}

void RadialSliceToolpathPropPage::StoreSeamAndTaper()
{
    m_sliceParams.SetSeamAvoidanceOffset(m_seamOffset.GetValue());
    m_sliceParams.radialTaper = m_taper.GetValue();
}

void RadialSliceToolpathPropPage::SetBoundaryFillOrderParam()
{
    // Same mapping as on the planar page; the two parameter classes are reached separately, so a
    // change to the rule belongs in both places.
    m_sliceParams.SetBoundaryFillOrder(m_boundaryFillOrder != 0 ? BoundaryFillOrderType::fillFirst
                                                                 : BoundaryFillOrderType::boundaryFirst);
}

void RadialSliceToolpathPropPage::SetBoundaryFillOrderControl()
{
    m_boundaryFillOrder = m_sliceParams.BoundaryFillOrder() != BoundaryFillOrderType::boundaryFirst ? 1 : 0;
}

double RadialSliceToolpathPropPage::OuterOffset() const
{
    return m_sliceParams.GetOuterOffset();
}

double RadialSliceToolpathPropPage::InnerOffset() const
{
    return m_sliceParams.GetInnerOffset();
}

void RadialSliceToolpathPropPage::SetOffsets(double outer, double inner)
{
    // The fields let negative values through to here; the limit lies in the parameter object, not
    // in the dialog.
    m_sliceParams.SetOuterOffset(outer);
    m_sliceParams.SetInnerOffset(inner);
}

void RadialSliceToolpathPropPage::OnEnSetFocusTopLayersEd()
{
    ShowPicture(18211);
    UpdateData(FALSE);
}

void RadialSliceToolpathPropPage::OnEnSetFocusTaperEd()
{
    ShowPicture(18265);
    UpdateData(FALSE);
}

void RadialSliceToolpathPropPage::OnEnSetFocusSeamOffsetEd()
{
    ShowPicture(18229);
    UpdateData(FALSE);
}
