#pragma once
// What every parameter section does alike: units labels, label backgrounds, real field set-up, selection
// buttons, count labels, optional controls and the host's suspension of the page during a selection.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <cstdint>
#include <initializer_list>

class UIBitmapButton;
class UILabel;
class MCReal;

namespace DravinGeneric
{
// The host's option word of every real field a section sets up.
inline constexpr uint32_t kRealFieldOptions = 0xFFFF;
// Sets up a host real field: value, bounds and the option word.
DRAVINGENERIC_EXPORT void SetUpRealField(MCReal& field, double value, double lower, double upper);
// String 74 (metric) or 75 (inch) of the library's resource module, as the host's units are.
DRAVINGENERIC_EXPORT void SetLengthUnitsText(UILabel& label);
// The background colour of the page that holds `control` goes to each label; nothing when the control has
// no parent or the parent gives no device context.
DRAVINGENERIC_EXPORT void PaintLabelBackgrounds(CWnd& control, std::initializer_list<UILabel*> labels);
// The length units text on each label, then the page's background colour as the first label's page has it.
DRAVINGENERIC_EXPORT void ShowLengthUnits(std::initializer_list<UILabel*> labels);
// The clearance field, and the approach field, at most the clearance and bounded by the clearance field.
DRAVINGENERIC_EXPORT void SetUpClearanceFields(MCReal& clearance, MCReal& approach, double clearanceHeight,
                                               double approachLength);
// Transparent with the colour key of the library's bitmaps, showing bitmap 18065 (select) and 18063 (delete)
// of the library's resource module.
DRAVINGENERIC_EXPORT void SetUpSelectionButtons(UIBitmapButton& select, UIBitmapButton& remove);
// "(count)".
DRAVINGENERIC_EXPORT void ShowCount(UILabel& label, int count);
// A check box's state for a flag.
inline int CheckBoxState(bool on)
{
    return on ? BST_CHECKED : BST_UNCHECKED;
}
// Binds a check box to its control and exchanges its state.
inline void ExchangeCheckBox(CDataExchange* exchange, int id, CButton& box, int& state)
{
    DDX_Control(exchange, id, box);
    DDX_Check(exchange, id, state);
}
// Binds the control only when the hosting dialog has one of that id; whether it did.
DRAVINGENERIC_EXPORT bool BindIfPresent(CDataExchange* exchange, int id, CWnd& control);
// The field's exchange, only when the hosting dialog has that control.
DRAVINGENERIC_EXPORT bool ExchangeRealIfPresent(CDataExchange* exchange, int id, MCReal& field);

// Suspends the hosting window while the user works in the host's graphics window, and resumes it after.
class DRAVINGENERIC_EXPORT HostInteraction
{
public:
    explicit HostInteraction(CWnd* parent);
    ~HostInteraction();
    HostInteraction(HostInteraction const&) = delete;
    HostInteraction& operator=(HostInteraction const&) = delete;
};

// The colour key of the selection buttons' bitmaps (red 34, green 177, blue 76).
inline constexpr COLORREF kSelectionButtonKey = 0x4CB122;
inline constexpr UINT kSelectBitmap = 18065;
inline constexpr UINT kDeleteBitmap = 18063;
inline constexpr UINT kMetricLengthString = 74;
inline constexpr UINT kInchLengthString = 75;
} // namespace DravinGeneric
