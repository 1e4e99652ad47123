#pragma once
// The editor's resource modules: the default one (every dialog, string, message box and warning of the
// add-in) and the three process variants that only the parameter page is built from; the switch the entry
// and the sheet make to them; the end message the pages post; the help file.
#include "platform/win/Handles.h"

#include <string>

class CWnd;

namespace Wexary
{
// The variants of the parameter page's resources.
enum class ResourceVariant
{
    WireArc,
    Laser,
    LargeFormat,
};

// String, warning and message ids of the default module.
enum WexaryString : int
{
    IDS_SHEET_CAPTION = 1,
    IDS_UNITS_METRIC = 2,
    IDS_UNITS_INCH = 3,
    IDW_OPERATION_DIRTY = 4,
    IDS_NO_OPERATION = 5,
    IDS_NO_OPERATION_CAPTION = 6,
    IDS_FEED_UNITS_METRIC = 7,
    IDS_FEED_UNITS_INCH = 8,
    IDS_LAYER_COLUMN = 13,
    IDS_MOVES_COLUMN = 14,
    IDS_PICK_MOVES_PROMPT = 16,
    IDS_EDITING_PROMPT = 17,
    IDS_INSERT_POINT_PROMPT = 25,
    IDW_OUTSIDE_LIMIT_BOX = 30,
    IDS_PARAMETERS_DIFFER = 32,
    IDS_PARAMETERS_DIFFER_CAPTION = 39,
    // Not of the editor's original texts: the operation's toolpath could not be read to its end.
    IDW_TOOLPATH_UNREADABLE = 41,
};

// The thread message the pages end the editor with: 1 writes back and closes, 2 closes without writing.
inline constexpr unsigned kEditorEndMessage = 0x8000 + 40;
inline constexpr int kEndWriteBack = 1;
inline constexpr int kEndCancel = 2;

// Null until the add-in's start-up (or a test) hands the module over.
HINSTANCE ResourceHandle();
void SetResourceHandle(HINSTANCE module);
// Null while the variant is not loaded.
HINSTANCE VariantHandle(ResourceVariant variant);
void SetVariantHandle(ResourceVariant variant, HINSTANCE module);

// The string of the default module; empty without one.
std::wstring LoadWexaryString(int id);
// A host warning with the default module's string, no parent window.
void PostWexaryWarning(int id);
// Posts the end message to the calling thread's queue.
void PostEditorEnd(int code);
// Opens the editor's help file under the host's add-in folder.
void OpenEditorHelp();
// The label shows the default module's metric or inch text, as the host's units are.
void SetWexaryUnitsText(CWnd* label, int metricId, int inchId);

// Makes the module current for its lifetime, when it is loaded and another is current, and puts the
// previous one back, also when the work throws.
class ResourceSwitch
{
public:
    // The default module.
    ResourceSwitch();
    explicit ResourceSwitch(HINSTANCE module);
    ~ResourceSwitch();
    ResourceSwitch(ResourceSwitch const&) = delete;
    ResourceSwitch& operator=(ResourceSwitch const&) = delete;

private:
    HINSTANCE m_previous = nullptr;
    bool m_switched = false;
};
} // namespace Wexary
