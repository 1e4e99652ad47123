#pragma once
// The kinds of window the stand-in makes: dialogs, main windows and the controls a dialog template lists.

#include <optional>
#include <string_view>

namespace uistub
{
enum class WindowKind
{
    Dialog,
    Static,
    Button,
    Slider,
    Progress,
    // A one-line text box.
    Edit,
    // A top-level window that is no dialog: the main window of an application.
    Frame,
    // A drop-down list of texts, each with a data word.
    ComboBox,
    // The navigation tree of a property sheet.
    Tree,
};

// The word a resource file uses for a control kind ("static", "button", "slider", "progress", "edit", "combo";
// a "checkbox" is a button that keeps a check, "radiogroup" and "radio" are the first and the following
// buttons of a radio group, a "picture" is a static).
std::optional<WindowKind> ControlKindFromName(std::wstring_view name);
} // namespace uistub
