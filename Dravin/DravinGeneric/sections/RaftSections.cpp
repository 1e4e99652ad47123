/*
 * Edits the raft settings through one parent section and two nested ones, for offset and hatch
 * rafts. The parent passes data exchange, initialisation and both mappings on to the nested
 * sections, and holds the raft kind that decides which of them is enabled and which toolpath flag
 * is set. Values go from parameters to fields in MapToDialog and back in MapToParams; the radio
 * button handlers set the kind first, then store at once. Check boxes work through plain
 * variables, which the page's data exchange must bring up to date before the code here reads them.
 */
#include "Dravin/DravinGeneric/sections/RaftSections.h"

#include "Baskel/Params/RaftableParams.h"
#include "Baskel/Strategies/HatchRaftToolpathParams.h"
#include "Baskel/Strategies/OffsetRaftToolpathParams.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "platform/host/sdk/Picking.h"
#include "platform/ui/CString.h"

namespace
{
constexpr UINT kStartPointPrompt = 279;

void EnableControl(CWnd& control, bool enable)
{
    // Skips a control with no window yet, so enabling may be asked for before the data exchange
    // has bound the controls.
    if (control.m_hWnd)
        control.EnableWindow(enable ? TRUE : FALSE);
}
} // namespace

DimpleOffsetRaftPPSection::DimpleOffsetRaftPPSection(OffsetRaftToolpathParams& params) : m_params(&params) {}

void DimpleOffsetRaftPPSection::DoDataExchange(CDataExchange* exchange)
{
    DDX_ProcessEditInt(exchange, 18362, m_outer);
    DDX_ProcessEditInt(exchange, 18363, m_inner);
}

BOOL DimpleOffsetRaftPPSection::OnInitDialog(UIPNGImage* picture, CWnd* parent)
{
    PPSection::OnInitDialog(picture, parent);
    MapToDialog();
    return TRUE;
}

void DimpleOffsetRaftPPSection::MapToDialog()
{
    m_outer.Init(m_params->NumOutterPasses(), 0, 1000);
    // The inner field starts at 0 whatever the parameters hold, matching the 0 that MapToParams
    // writes.
    m_inner.Init(0, 0, 1000);
}

void DimpleOffsetRaftPPSection::MapToParams()
{
    m_params->SetNumOutterPasses(m_outer.GetValue());
    m_params->SetNumInnerPasses(0);
}

void DimpleOffsetRaftPPSection::Enable()
{
    EnableControl(m_outer, true);
    EnableControl(m_inner, false);
}

void DimpleOffsetRaftPPSection::Disable()
{
    EnableControl(m_outer, false);
    EnableControl(m_inner, false);
}

DimpleHatchRaftPPSection::DimpleHatchRaftPPSection(CWnd* parent, HatchRaftToolpathParams& params)
    : m_parent(parent), m_params(&params)
{
}

void DimpleHatchRaftPPSection::DoDataExchange(CDataExchange* exchange)
{
    DDX_ProcessEditReal(exchange, 18231, m_patchSize);
    DDX_Control(exchange, 18444, m_patchUnits);
    DDX_ProcessEditReal(exchange, 18395, m_patchOverlap);
    DDX_ProcessEditReal(exchange, 18356, m_startAngle);
    // Each check box is bound twice under one id: the control object allows enabling and
    // disabling, the integer carries the checked state.
    DDX_Control(exchange, 18354, m_trimCheck);
    DDX_Check(exchange, 18354, m_trim);
    DDX_Control(exchange, 18355, m_minimizePatchesCheck);
    DDX_Check(exchange, 18355, m_minimizePatches);
    DDX_Control(exchange, 18175, m_userDefinedCheck);
    DDX_Check(exchange, 18175, m_userDefined);
    DDX_ProcessEditReal(exchange, 18440, m_width);
    DDX_ProcessEditReal(exchange, 18441, m_height);
    DDX_Control(exchange, 18445, m_sizeUnits);
    DDX_ProcessEditReal(exchange, 18442, m_startX);
    DDX_ProcessEditReal(exchange, 18443, m_startY);
    DDX_Control(exchange, 18153, m_startButton);
}

BOOL DimpleHatchRaftPPSection::OnInitDialog(UIPNGImage* picture, CWnd* parent)
{
    PPSection::OnInitDialog(picture, parent);
    DravinGeneric::SetLengthUnitsText(m_patchUnits);
    DravinGeneric::SetLengthUnitsText(m_sizeUnits);
    DravinGeneric::PaintLabelBackgrounds(m_patchUnits, {&m_patchUnits, &m_sizeUnits});
    {
        DravinGeneric::ResourceSwitch library;
        m_startButton.SetTransparent(DravinGeneric::kSelectionButtonKey);
        m_startButton.SetBitmap(DravinGeneric::kSelectBitmap);
    }
    MapToDialog();
    return TRUE;
}

void DimpleHatchRaftPPSection::MapToDialog()
{
    DravinGeneric::SetUpRealField(m_patchSize, m_params->PatchSize(), 1e-5, 1e38);
    DravinGeneric::SetUpRealField(m_patchOverlap, m_params->MinOverlap(true), 0.0, 99.0);
    DravinGeneric::SetUpRealField(m_startAngle, m_params->StartingFillAngle(), 0.0, 359.0);
    // Check states go into variables here and reach the boxes with the page's next loading
    // exchange; 1 means checked.
    m_trim = m_params->DoTrim() ? 1 : 0;
    m_minimizePatches = m_params->MinimizePatches() ? 1 : 0;
    m_userDefined = m_params->UserDefined() ? 1 : 0;
    DravinGeneric::SetUpRealField(m_width, m_params->MinWidth(), 1e-5, 1e38);
    DravinGeneric::SetUpRealField(m_height, m_params->MinHeight(), 1e-5, 1e38);
    DravinGeneric::SetUpRealField(m_startX, m_params->StartingX(), -1e38, 1e38);
    DravinGeneric::SetUpRealField(m_startY, m_params->StartingY(), -1e38, 1e38);
}

void DimpleHatchRaftPPSection::MapToParams()
{
    m_params->SetPatchSize(m_patchSize.GetValue());
    m_params->SetMinOverlap(m_patchOverlap.GetValue(), true);
    m_params->SetStartingFillAngle(m_startAngle.GetValue());
    // Exactly 1 counts as checked, so the variables must hold the page's stored state by the time
    // this runs.
    m_params->SetDoTrim(m_trim == 1);
    m_params->SetMinimizePatches(m_minimizePatches == 1);
    m_params->SetUserDefined(m_userDefined == 1);
    m_params->SetMinWidth(m_width.GetValue());
    m_params->SetMinHeight(m_height.GetValue());
    m_params->SetStartingX(m_startX.GetValue());
    m_params->SetStartingY(m_startY.GetValue());
}

void DimpleHatchRaftPPSection::EnableUserDefinedControls()
{
    bool const user = m_userDefined != 0;
    // Works opposite to the five controls below: with m_userDefined at 1, minimizing patches is
    // disabled while size, start point and pick button are enabled.
    EnableControl(m_minimizePatchesCheck, !user);
    for (CWnd* control : {static_cast<CWnd*>(&m_width), static_cast<CWnd*>(&m_height),
                          static_cast<CWnd*>(&m_startX), static_cast<CWnd*>(&m_startY),
                          static_cast<CWnd*>(&m_startButton)})
        EnableControl(*control, user);
}

void DimpleHatchRaftPPSection::Enable()
{
    for (CWnd* control : {static_cast<CWnd*>(&m_patchSize), static_cast<CWnd*>(&m_patchOverlap),
                          static_cast<CWnd*>(&m_startAngle), static_cast<CWnd*>(&m_trimCheck),
                          static_cast<CWnd*>(&m_userDefinedCheck)})
        EnableControl(*control, true);
    EnableUserDefinedControls();
}

// Turns off the controls without touching the check variables, so a later Enable() brings back the
// same mix of enabled and disabled ones.
void DimpleHatchRaftPPSection::Disable()
{
    for (CWnd* control :
         {static_cast<CWnd*>(&m_patchSize), static_cast<CWnd*>(&m_patchOverlap), static_cast<CWnd*>(&m_startAngle),
          static_cast<CWnd*>(&m_trimCheck), static_cast<CWnd*>(&m_minimizePatchesCheck),
          static_cast<CWnd*>(&m_userDefinedCheck), static_cast<CWnd*>(&m_width), static_cast<CWnd*>(&m_height),
          static_cast<CWnd*>(&m_startX), static_cast<CWnd*>(&m_startY), static_cast<CWnd*>(&m_startButton)})
        EnableControl(*control, false);
}

void DimpleHatchRaftPPSection::OnBnClickedUserDefinedCb()
{
    EnableUserDefinedControls();
}

void DimpleHatchRaftPPSection::OnBnClickedStartingLocationPb()
{
    {
        DravinGeneric::HostInteraction suspended(m_parent);
        CString prompt;
        {
            // The inner block ends the resource switch before picking starts; the prompt text is
            // already held in the CString.
            DravinGeneric::ResourceSwitch library;
            prompt.LoadString(kStartPointPrompt);
        }
        P3D point{0.0, 0.0, 0.0};
        bool picked = false;
        point_proc(prompt.GetString(), L"*", point, picked);
        // Without a pick both fields stay as they were; point.z is not used, as the start is a
        // position in X and Y.
        if (picked)
        {
            m_startX.SetValue(point.x);
            m_startY.SetValue(point.y);
            // The page stores its controls right after the pick: the fields must show the point by then.
            if (m_startX.m_hWnd)
                m_startX.Load();
            if (m_startY.m_hWnd)
                m_startY.Load();
        }
    }
    // Runs with or without a pick, and stores all hatch fields, not just the start point.
    MapToParams();
}

// The nested sections keep pointers to the raft parameters that params hands out, so params must
// outlive this section.
RaftPPSection::RaftPPSection(CWnd* parent, RaftableParams& params)
    : m_offset(params.GetOffsetRaftParams()), m_hatch(parent, params.GetHatchRaftParams()), m_params(&params)
{
}

void RaftPPSection::DoDataExchange(CDataExchange* exchange)
{
    m_offset.DoDataExchange(exchange);
    m_hatch.DoDataExchange(exchange);
    DDX_ProcessEditInt(exchange, 18439, m_layers);
    // The copy works both ways: a loading exchange shows m_raftKind in the radio group, a storing
    // one returns the chosen button's index.
    int kind = m_raftKind;
    DDX_Radio(exchange, 18436, kind);
    m_raftKind = kind;
}

int32_t RaftPPSection::GetRaftLayerType() const
{
    if (m_params->GetcHatchRaftParams().DoToolpath())
        return kHatchRaft;
    if (m_params->GetcOffsetRaftParams().DoToolpath())
        return kOffsetRaft;
    return kNoRaft;
}

void RaftPPSection::ShowRaftImage(UINT pictureId)
{
    // SetImage loads from the resource module in force, so the switch must be made first.
    DravinGeneric::ResourceSwitch library;
    SetImage(pictureId);
}

BOOL RaftPPSection::OnInitDialog(UIPNGImage* picture, CWnd* parent)
{
    PPSection::OnInitDialog(picture, parent);
    // Passes on the kept m_picture rather than the argument, which may be null while an earlier
    // picture is still held.
    m_offset.OnInitDialog(m_picture, nullptr);
    m_hatch.OnInitDialog(m_picture, nullptr);
    // Sets m_raftKind from the parameters, which the switch below relies on; the member starts as
    // kNoRaft.
    MapToDialog();
    switch (m_raftKind)
    {
    case kHatchRaft:
        m_hatch.Enable();
        m_offset.Disable();
        ShowHatchImage();
        break;
    case kOffsetRaft:
        m_hatch.Disable();
        m_offset.Enable();
        ShowRaftImage(18226);
        break;
    case kNoRaft:
        m_hatch.Disable();
        m_offset.Disable();
        ShowRaftImage(18227);
        break;
    default:
        m_hatch.Disable();
        m_offset.Disable();
        ShowRaftImage(18024);
        break;
    }
    return TRUE;
}

void RaftPPSection::MapToDialog()
{
    m_layers.Init(m_params->GetNumberOfLayers(), 0, 1000);
    m_offset.MapToDialog();
    m_hatch.MapToDialog();
    m_raftKind = GetRaftLayerType();
}

void RaftPPSection::MapToParams()
{
    m_params->SetNumberOfLayers(m_layers.GetValue());
    // The outer bead count is stored twice: 4 in the field gives a raft offset of 4 here and 4
    // outer passes in m_offset.MapToParams().
    m_params->SetRaftOffset(m_offset.GetNumOuterBeads());
    m_offset.MapToParams();
    m_hatch.MapToParams();
    HatchRaftToolpathParams& hatch = m_params->GetHatchRaftParams();
    OffsetRaftToolpathParams& offset = m_params->GetOffsetRaftParams();
    // For the three known kinds at most one flag is left on. Choosing offset must clear the hatch
    // flag, because GetRaftLayerType tests hatch first and would otherwise report 0 on the next
    // load. Another kind value leaves both flags alone.
    switch (m_raftKind)
    {
    case kHatchRaft:
        hatch.SetDoToolpath(true);
        offset.SetDoToolpath(false);
        break;
    case kOffsetRaft:
        hatch.SetDoToolpath(false);
        offset.SetDoToolpath(true);
        break;
    case kNoRaft:
        hatch.SetDoToolpath(false);
        offset.SetDoToolpath(false);
        break;
    default:
        break;
    }
}

void RaftPPSection::OnBnClickedLayers1Rb()
{
    m_raftKind = kHatchRaft;
    m_hatch.Enable();
    m_offset.Disable();
    ShowHatchImage();
    EnableControl(m_layers, true);
    MapToParams();
}

void RaftPPSection::OnBnClickedLayers2Rb()
{
    m_raftKind = kOffsetRaft;
    m_hatch.Disable();
    m_offset.Enable();
    EnableControl(m_layers, true);
    MapToParams();
    ShowRaftImage(18226);
}

void RaftPPSection::OnBnClickedLayers3Rb()
{
    m_raftKind = kNoRaft;
    m_hatch.Disable();
    m_offset.Disable();
    EnableControl(m_layers, true);
    MapToParams();
    ShowRaftImage(18227);
}

void RaftPPSection::ShowHatchImage()
{
    ShowRaftImage(m_hatch.IsTrimChecked() ? 18225 : 18224);
}

void RaftPPSection::OnSetFocusNumLayersEd()
{
    ShowRaftImage(18212);
    // Reloads the fields and the kind from the parameters, so field values not yet stored are
    // replaced.
    MapToDialog();
}
