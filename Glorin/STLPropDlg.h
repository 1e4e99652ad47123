/*
 * Keeps the options as public members with usable defaults, and the controls behind them as
 * private ones. The owner fills the members and calls SetRanges before showing the dialog, then
 * reads the members after OK. In between, the message handlers bring both sides into line, and
 * ApplyEnableRules settles which options can be changed. The const accessors let a caller inspect
 * the slider, back-end list and tooltips without altering them.
 */
#pragma once
// The options of one part model build: level and colour of the stored meshes, the bead sections' smoothness,
// layer meshes, a height range, path simplification and the engine build.
#include "platform/ui/ComboBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MCDialog.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/UIColorButton.h"

#include <cstdint>

struct CpuFeatures;

class STLPropDlg : public MCDialog
{
public:
    static constexpr UINT IDD = 18055;
    // These values tie the code to the dialog template's controls, so both must change together.
    enum ControlId : int
    {
        IDC_ZHIGH = 18053,
        IDC_ZLOW = 18054,
        IDC_LEVEL_BUTTON = 18156,
        IDC_COLOUR_BUTTON = 18157,
        IDC_LEVEL = 18158,
        IDC_COLOUR = 18159,
        IDC_SWATCH = 18160,
        IDC_CREASE = 18189,
        IDC_CREASE_LOW = 18191,
        IDC_CREASE_HIGH = 18192,
        IDC_LEVEL_PER_LAYER = 18221,
        IDC_ZRANGE = 18222,
        IDC_ZLOW_LABEL = 18223,
        IDC_ZHIGH_LABEL = 18224,
        IDC_LAYER_MESHES = 18225,
        IDC_SIMPLIFY = 1001,
        IDC_TOLERANCE = 1002,
        IDC_ENGINE = 1004,
        IDC_BACKEND = 1022,
        IDC_ENGINE_STATIC = 1024,
        IDC_DEVICE = 1026,
        ID_HELP_COMMAND = 9,
    };

    STLPropDlg();

    int level = 1;
    std::uint8_t colour = 10;
    int layerMeshes = 0;
    // Can be edited only while layerMeshes is on, the engine is off and reduced is 0.
    int levelPerLayer = 1;
    // Non-zero disables both layer mesh boxes and switches the height range off.
    int reduced = 0;
    int zRangeOn = 0;
    // Kept at or above zLow by the dialog, which moves this end when the two cross.
    double zHigh = 1.0;
    double zLow = 0.0;
    // Slider position, 0 to 4.
    int creaseAngleIndex = 2;
    // Result of OnOK: 0 for autodetect, otherwise the instruction set constant plus one.
    // OnInitDialog does not read it; the list opens on autodetect.
    int backendItem = 0;
    int deviceItem = 0;
    // When false, the height range is switched off and its box disabled.
    bool layerOptionsAllowed = true;
    int simplifyOn = 0;
    double simplifyTolerance = 0.005;
    int useEngine = 0;
    // The processor whose engine builds the back-end list offers (this one unless set before the dialog).
    CpuFeatures const* features = nullptr;

    // The value ranges the owner sets with the values.
    void SetRanges(std::int32_t levelLow, std::int32_t levelHigh, double zMin, double zMax, double toleranceLow,
                   double toleranceHigh);

    // Needs the dialog's window, since it exchanges values with the controls.
    void ApplyEnableRules();
    CSliderCtrl const& CreaseSlider() const { return m_crease; }
    CComboBox const& BackendList() const { return m_backend; }
    CToolTipCtrl const& ToolTips() const { return m_tips; }

    afx_msg void OnLevelButton();
    afx_msg void OnColourButton();
    afx_msg void OnLevelLeft();
    afx_msg void OnColourLeft();
    afx_msg void OnToleranceLeft();
    afx_msg void OnRangeLeft();
    afx_msg void OnLayerMeshesCheck();
    afx_msg void OnRangeCheck();
    afx_msg void OnEngineCheck();
    afx_msg void OnSimplifyCheck();
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* scrollBar);
    afx_msg void OnHelpCommand();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override;

private:
    void EngineRule();
    void PaintSwatch();
    void Enable(int id, bool enable);

    // The numeric edit objects carry value and range between the public members and the edit
    // fields; DoDataExchange copies both ways.
    MCInt m_level;
    MCInt m_colour;
    MCReal m_zHigh;
    MCReal m_zLow;
    MCReal m_tolerance;
    CSliderCtrl m_crease;
    CComboBox m_backend;
    CComboBox m_device;
    UIColorButton m_swatch;
    CToolTipCtrl m_tips;

    DECLARE_MESSAGE_MAP()
};
