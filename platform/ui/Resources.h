#pragma once
// Resource modules: the string table, dialog templates and icon ids of a program or add-in, read from a
// resource file (format in platform/ui/README.md). The module in force (AfxSetResourceHandle) is where
// dialogs find their templates and strings are loaded from; the program's own module is empty.

#include "platform/ui/WindowKind.h"
#include "platform/win/Handles.h"
#include "platform/win/Rect.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace uistub
{
struct DynamicLayout
{
    int moveX = 0, moveY = 0, sizeX = 0, sizeY = 0;
    bool Moves() const { return moveX != 0 || moveY != 0 || sizeX != 0 || sizeY != 0; }
};

struct ControlTemplate
{
    int id = 0;
    WindowKind kind = WindowKind::Static;
    // A button that keeps a check, which a click toggles.
    bool checkBox = false;
    RECT rect{}; // in the dialog's client coordinates
    std::wstring text;
    // Radio buttons: 1 starts a group, 2 follows in it; a click checks the button and clears the others.
    int radio = 0;
    // Combo boxes of kind "editcombo": an edit field above the rows, whose text a chosen row replaces.
    bool editable = false;
    // How the control follows its dialog made larger than the template, as MFC's dynamic layout: it moves by
    // these percentages of the growth across and down and grows by the last two.
    DynamicLayout layout{};
};

struct DialogTemplate
{
    UINT id = 0;
    std::wstring caption;
    RECT rect{}; // on the screen
    bool systemMenu = false;
    std::optional<COLORREF> background; // else the button face
    std::vector<ControlTemplate> controls;
};

// A resource file's limits: a larger file or a longer line is refused before it is held.
inline constexpr std::size_t ResourceFileMaxBytes = 16 * 1024 * 1024;
inline constexpr std::size_t ResourceFileMaxLineBytes = 64 * 1024;

// Reads a resource file into a new module; null when the file is missing, not a regular file, over its
// limits, malformed or empty of resources, with the reason in LastResourceError. Modules stay loaded for
// the life of the process.
HINSTANCE LoadResourceFile(std::filesystem::path const& path);
// The same from the text of a resource file; `name` stands for the file in error texts.
HINSTANCE LoadResourceText(std::string const& text, std::wstring const& name = L"<text>");
// Whether the text reads as a resource file, without loading a module: false with the reason as
// LoadResourceText would give it. For checks that read many texts (modules are never unloaded).
bool CheckResourceText(std::string const& text, std::wstring& error);
// Why the last load on this thread failed.
std::wstring LastResourceError();

// Null when the module has no such template (or is not a module).
const DialogTemplate* FindDialogTemplate(HINSTANCE module, UINT id);
// The icon id an icon handle was loaded from; 0 for anything else.
UINT IconResourceId(HICON icon);
// Whether the module lists the picture or bitmap (false for anything that is not a module).
bool HasPicture(HINSTANCE module, UINT id);
bool HasBitmap(HINSTANCE module, UINT id);
} // namespace uistub

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);

inline const wchar_t* MAKEINTRESOURCEW(UINT id)
{
    return reinterpret_cast<const wchar_t*>(static_cast<std::uintptr_t>(id));
}

// Copies string `id` of the module into the buffer (cut to size - 1 characters); returns its length, 0 when
// the module has no such string.
int LoadStringW(HINSTANCE module, UINT id, wchar_t* buffer, int size);
// Icons are ids only: the handle stands for the id the module lists; null when it lists no such icon.
HICON LoadIconW(HINSTANCE module, const wchar_t* name);
