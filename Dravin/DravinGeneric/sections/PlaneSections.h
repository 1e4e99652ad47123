#pragma once
// The build plane of an operation: a drop-down of the host's planes that keeps the operation's plane id,
// the engine's build plane and the host's construction plane in step; and, for the uniform-rotary
// operation, the axis of rotation.
#include "Baskel/Params/ParamEnums.h"
#include "Dravin/DravinGeneric/sections/PPSection.h"
#include "platform/host/sdk/PlanesComboBox.h"
#include "platform/ui/UICombobox.h"
#include "platform/ui/UILabel.h"

class MCAMOp;
class ToolpathEngineParams;
class UniformRotaryEngineParams;

class DRAVINGENERIC_EXPORT PlanePPSection : public PPSection
{
public:
    PlanePPSection(MCAMOp& op, ToolpathEngineParams& params);

    void DoDataExchange(CDataExchange* exchange) override;
    // Keeps the picture and fills the drop-down with the host's planes.
    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    void MapToDialog() override;
    // The selected plane becomes the operation's, its orientation the build plane, the origin zero.
    void MapToParams() override;
    void EnableControls() override;
    void DisableControls() override;
    // The selected plane becomes the host's construction plane; the operation keeps its own until
    // MapToParams.
    virtual void OnCbnSelchangeBuildPlaneDd();

protected:
    // The operation's plane follows the build plane: the host plane of exactly that orientation at the
    // origin, else the closest one.
    void SetPlaneIDFromBuildPlane();
    void PaintLabelBackground();

    ToolpathEngineParams* m_params;
    MCAMOp* m_op;
    UILabel m_label;
    PlanesComboBox m_planes;
};

class DRAVINGENERIC_EXPORT AxisPlanePPSection : public PlanePPSection
{
public:
    AxisPlanePPSection(MCAMOp& op, UniformRotaryEngineParams& params);

    // Binds the axis drop-down only.
    void DoDataExchange(CDataExchange* exchange) override;
    // Fills the axis drop-down and selects the parameters' axis.
    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    // Selects again the row shown, row 0 when none is.
    void MapToDialog() override;
    void MapToParams() override;
    // The axis of the selected row; 3 when none is selected.
    RotaryAxisType GetRotaryAxis();

private:
    void FillAxisOfRotationDropDown();
    // A value outside 0 to 5 selects row 0.
    void SetAxisOfRotationDdSelection(RotaryAxisType axis);
    void MapRotaryAxis();

    MCAMOp* m_axisOp;
    UniformRotaryEngineParams* m_rotaryParams;
    UICombobox m_axis;
};
