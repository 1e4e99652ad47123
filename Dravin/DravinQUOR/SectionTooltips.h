#pragma once
// The tooltips of the add-in's sections and pages: made only when a parent window is given and the tooltip
// can be created on it, 400 pixels wide at most, hidden after 24464 ms, one tool a control with its text from
// the operation library's resources.
#include "platform/win/Handles.h"

#include <initializer_list>

class CToolTipCtrl;
struct MSG;
class CWnd;

namespace DravinQUOR
{
inline constexpr int kTooltipMaxWidth = 400;
inline constexpr int kTooltipAutoPopMs = 24464;

struct SectionTool
{
    CWnd* control;
    UINT textId;
};

// Whether the tooltip was made (and activated).
bool SetUpSectionTooltips(CToolTipCtrl& tooltip, CWnd* parent, std::initializer_list<SectionTool> tools);
// The end of a section's PreTranslateMessage: the message relayed to the tooltip once it exists; TRUE.
BOOL RelayToSectionTooltip(CToolTipCtrl& tooltip, MSG* message);
} // namespace DravinQUOR
