/*
 * Moves the options of a part model build between public members and the dialog's controls, and
 * keeps the controls' enabled states consistent. The members are the state: handlers call
 * UpdateData(TRUE) to pull the controls in, correct a member where needed, and call
 * UpdateData(FALSE) to show the result. Both directions run through DoDataExchange, except for the
 * slider and the two lists, which OnInitDialog fills and OnOK reads. A handler that skips the
 * first step would let the second overwrite what the user has just typed.
 */
#include "Glorin/STLPropDlg.h"

#include "Glorin/CpuFeatures.h"
#include "Glorin/GlorinResources.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Levels.h"
#include "platform/host/sdk/MastercamColors.h"
#include "platform/win/Help.h"
#include "platform/win/KeyState.h"

BEGIN_MESSAGE_MAP(STLPropDlg, MCDialog)
ON_BN_CLICKED(STLPropDlg::IDC_LEVEL_BUTTON, &STLPropDlg::OnLevelButton)
ON_BN_CLICKED(STLPropDlg::IDC_COLOUR_BUTTON, &STLPropDlg::OnColourButton)
ON_EN_KILLFOCUS(STLPropDlg::IDC_LEVEL, &STLPropDlg::OnLevelLeft)
ON_EN_KILLFOCUS(STLPropDlg::IDC_COLOUR, &STLPropDlg::OnColourLeft)
ON_EN_KILLFOCUS(STLPropDlg::IDC_TOLERANCE, &STLPropDlg::OnToleranceLeft)
ON_EN_KILLFOCUS(STLPropDlg::IDC_ZHIGH, &STLPropDlg::OnRangeLeft)
ON_EN_KILLFOCUS(STLPropDlg::IDC_ZLOW, &STLPropDlg::OnRangeLeft)
ON_BN_CLICKED(STLPropDlg::IDC_LAYER_MESHES, &STLPropDlg::OnLayerMeshesCheck)
ON_BN_CLICKED(STLPropDlg::IDC_ZRANGE, &STLPropDlg::OnRangeCheck)
ON_BN_CLICKED(STLPropDlg::IDC_ENGINE, &STLPropDlg::OnEngineCheck)
ON_BN_CLICKED(STLPropDlg::IDC_SIMPLIFY, &STLPropDlg::OnSimplifyCheck)
ON_COMMAND(STLPropDlg::ID_HELP_COMMAND, &STLPropDlg::OnHelpCommand)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

namespace
{
// Indexed by the instruction set constant, so the order has to follow InstructionSetSSE2 to
// InstructionSetAVX512F.
wchar_t const* const kBackendNames[] = {L"CPU - SSE2", L"CPU - AVX", L"CPU - AVX2", L"CPU - AVX512F"};

} // namespace

STLPropDlg::STLPropDlg() : MCDialog(IDD, nullptr)
{
    m_level.Init(level, 1, 2147483647);
    // SetRanges replaces the other four limits but not this one: 0 to 255 is what fits the
    // std::uint8_t member.
    m_colour.Init(colour, 0, 255);
    m_zHigh.Init(zHigh, -1e38, 1e38, 0);
    m_zLow.Init(zLow, -1e38, 1e38, 0);
    m_tolerance.Init(simplifyTolerance, 1e-5, 100.0, 0);
}

void STLPropDlg::SetRanges(std::int32_t levelLow, std::int32_t levelHigh, double zMin, double zMax,
                           double toleranceLow, double toleranceHigh)
{
    m_level.SetRange(levelLow, levelHigh);
    m_zHigh.SetRange(zMin, zMax);
    m_zLow.SetRange(zMin, zMax);
    m_tolerance.SetRange(toleranceLow, toleranceHigh);
}

void STLPropDlg::DoDataExchange(CDataExchange* exchange)
{
    MCDialog::DoDataExchange(exchange);
    // When showing, the edit objects must hold the members' values before the DDX lines copy them
    // to the windows. When saving, the order is reversed and the members are read at the end.
    if (!exchange->m_bSaveAndValidate)
    {
        m_level.SetValue(level);
        m_colour.SetValue(colour);
        m_zHigh.SetValue(zHigh);
        m_zLow.SetValue(zLow);
        m_tolerance.SetValue(simplifyTolerance);
    }
    DDX_ProcessEditInt(exchange, IDC_LEVEL, m_level);
    DDX_ProcessEditInt(exchange, IDC_COLOUR, m_colour);
    DDX_ProcessEditReal(exchange, IDC_ZHIGH, m_zHigh);
    DDX_ProcessEditReal(exchange, IDC_ZLOW, m_zLow);
    DDX_ProcessEditReal(exchange, IDC_TOLERANCE, m_tolerance);
    DDX_Check(exchange, IDC_LAYER_MESHES, layerMeshes);
    DDX_Check(exchange, IDC_LEVEL_PER_LAYER, levelPerLayer);
    DDX_Check(exchange, IDC_ZRANGE, zRangeOn);
    DDX_Check(exchange, IDC_SIMPLIFY, simplifyOn);
    DDX_Check(exchange, IDC_ENGINE, useEngine);
    DDX_Control(exchange, IDC_CREASE, m_crease);
    DDX_Control(exchange, IDC_BACKEND, m_backend);
    DDX_Control(exchange, IDC_DEVICE, m_device);
    DDX_Control(exchange, IDC_SWATCH, m_swatch);
    if (exchange->m_bSaveAndValidate)
    {
        level = m_level.GetValue();
        colour = static_cast<std::uint8_t>(m_colour.GetValue());
        zHigh = m_zHigh.GetValue();
        zLow = m_zLow.GetValue();
        simplifyTolerance = m_tolerance.GetValue();
    }
}

BOOL STLPropDlg::OnInitDialog()
{
    // Goes first because the initial exchange attaches m_crease and the lists to their windows;
    // the calls below need those windows.
    MCDialog::OnInitDialog();
    m_crease.SetRange(0, 4, TRUE);
    m_crease.ClearTics();
    for (int tick = 0; tick <= 4; ++tick)
        m_crease.SetTic(tick);
    // The slider is not part of DoDataExchange, so its position is set here and read back in OnOK.
    m_crease.SetPos(creaseAngleIndex);

    if (m_tips.Create(this))
    {
        m_tips.AddTool(GetDlgItem(IDC_DEVICE), 309);
        m_tips.AddTool(GetDlgItem(IDC_BACKEND), 308);
        m_tips.Activate(TRUE);
    }

    // Only builds whose code runs here: the feature bits alone would offer AVX where the system does not save
    // its registers, and the build would stop the host on its first instruction.
    CpuFeatures const& processor = features ? *features : CpuFeatures::Process();
    m_backend.ResetContent();
    m_backend.SetItemData(m_backend.AddString(L"Autodetect"), 0);
    // Item data is the constant plus one, because 0 means autodetect. A set that cannot run leaves
    // no gap, so position and set can differ: if only constants 0 and 2 run, constant 2 sits at
    // position 2 but carries 3.
    for (int set = InstructionSetSSE2; set <= InstructionSetAVX512F; ++set)
        if (processor.Runs(set))
            m_backend.SetItemData(m_backend.AddString(kBackendNames[set]), static_cast<DWORD_PTR>(set + 1));
    m_backend.SetCurSel(0);

    m_device.ResetContent();
    m_device.SetItemData(m_device.AddString(GlorinResourceText(GlorinText::DeviceName).c_str()), 0);
    m_device.SetCurSel(0);

    ApplyEnableRules();
    return TRUE;
}

// An id without a control is passed over, so the rules can list ids freely.
void STLPropDlg::Enable(int id, bool enable)
{
    if (CWnd* control = GetDlgItem(id))
        control->EnableWindow(enable ? TRUE : FALSE);
}

void STLPropDlg::PaintSwatch()
{
    m_swatch.SetColor(UIMastercamColors::GetMastercamColor(colour));
}

// Works from the members alone, so they must be current. It greys controls out without clearing
// their values: layerMeshes can still be 1 while useEngine is 1. The level-per-layer box needs
// layer meshes on, the engine off and no reduced model.
void STLPropDlg::EngineRule()
{
    bool const engine = useEngine != 0;
    Enable(IDC_LAYER_MESHES, !engine && !reduced);
    Enable(IDC_LEVEL_PER_LAYER, !engine && layerMeshes && !reduced);
    Enable(IDC_BACKEND, engine);
    Enable(IDC_DEVICE, engine);
    Enable(IDC_ENGINE_STATIC, engine);
}

// Corrects the members first, shows them, then enables controls from the corrected values. Callers
// with a live dialog must save the controls beforehand, as OnSimplifyCheck does, or the exchange
// here discards their edits.
void STLPropDlg::ApplyEnableRules()
{
    // A crossed range is repaired by moving the upper end: low 5 and high 2 become 5 and 6.
    if (zLow > zHigh)
        zHigh = zLow + 1.0;
    // The height range is switched off as well as greyed out, so that a value set earlier by the
    // owner does not stay in force behind a disabled box.
    if (reduced || !layerOptionsAllowed)
    {
        Enable(IDC_ZRANGE, false);
        zRangeOn = 0;
    }
    UpdateData(FALSE);
    for (int id : {IDC_ZHIGH, IDC_ZLOW, IDC_ZLOW_LABEL, IDC_ZHIGH_LABEL})
        Enable(id, zRangeOn != 0);
    EngineRule();
    Enable(IDC_TOLERANCE, simplifyOn != 0);
    PaintSwatch();
}

void STLPropDlg::OnLevelButton()
{
    // The dialog works on a copy, so level changes only when a choice is confirmed.
    std::int32_t chosen = level;
    if (sel_level_dialog(chosen))
    {
        level = chosen;
        UpdateData(FALSE);
    }
}

void STLPropDlg::OnColourButton()
{
    std::uint8_t chosen = colour;
    if (sel_color_dialog(chosen))
    {
        colour = chosen;
        PaintSwatch();
        UpdateData(FALSE);
    }
}

void STLPropDlg::OnLevelLeft()
{
    UpdateData(TRUE);
}

void STLPropDlg::OnColourLeft()
{
    // Saving first gives PaintSwatch the colour just typed; the second exchange then rewrites the
    // field from the stored value.
    UpdateData(TRUE);
    PaintSwatch();
    UpdateData(FALSE);
}

void STLPropDlg::OnToleranceLeft()
{
    UpdateData(TRUE);
}

void STLPropDlg::OnRangeLeft()
{
    UpdateData(TRUE);
    // Same repair as in ApplyEnableRules, made as soon as either end loses the focus.
    if (zLow > zHigh)
        zHigh = zLow + 1.0;
    UpdateData(FALSE);
}

void STLPropDlg::OnLayerMeshesCheck()
{
    UpdateData(TRUE);
    // useEngine needs no test here: EngineRule disables the layer meshes box while the engine is
    // on, so this click cannot come then.
    Enable(IDC_LEVEL_PER_LAYER, layerMeshes && !reduced);
}

void STLPropDlg::OnRangeCheck()
{
    UpdateData(TRUE);
    for (int id : {IDC_ZHIGH, IDC_ZLOW, IDC_ZLOW_LABEL, IDC_ZHIGH_LABEL})
        Enable(id, zRangeOn != 0);
}

void STLPropDlg::OnEngineCheck()
{
    UpdateData(TRUE);
    EngineRule();
}

void STLPropDlg::OnSimplifyCheck()
{
    UpdateData(TRUE);
    ApplyEnableRules();
}

void STLPropDlg::OnHScroll(UINT code, UINT position, CScrollBar* scrollBar)
{
    // The crease slider is the dialog's only one.
    if (scrollBar)
    {
        // A slider's scroll message carries the control, while the window's own scroll bar gives
        // null and goes to the base. The slider's position is not stored here but in OnOK.
        UpdateData(TRUE);
        return;
    }
    MCDialog::OnHScroll(code, position, scrollBar);
}

BOOL STLPropDlg::PreTranslateMessage(MSG* message)
{
    // Enter confirms the field being edited instead of pressing the default button: returning TRUE
    // ends the message's handling, so the dialog stays open.
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        UpdateData(TRUE);
        PaintSwatch();
        UpdateData(FALSE);
        return TRUE;
    }
    // The tooltip control learns of mouse movement only through the messages relayed to it.
    m_tips.RelayEvent(message);
    return MCDialog::PreTranslateMessage(message);
}

void STLPropDlg::OnOK()
{
    UpdateData(TRUE);
    // The slider and lists are read before the base class ends the dialog. GetCurSel gives -1 when
    // nothing is selected, which becomes item 0.
    creaseAngleIndex = m_crease.GetPos();
    int const backend = m_backend.GetCurSel();
    backendItem = backend >= 0 ? static_cast<int>(m_backend.GetItemData(backend)) : 0;
    int const device = m_device.GetCurSel();
    deviceItem = device >= 0 ? static_cast<int>(m_device.GetItemData(device)) : 0;
    MCDialog::OnOK();
}

void STLPropDlg::OnHelpCommand()
{
    std::wstring const file = std::wstring(chook_prefix) + L"Orvex/QUOR_AM_Glorin.chm";
    HtmlHelpW(m_hWnd, file.c_str(), HH_DISPLAY_TOPIC, 0);
}
