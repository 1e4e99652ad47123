#pragma once
// What the editor's host entry runs: the choice of the operation to edit, the editor's sheet over it and
// the wait in the host's event loop until a page ends the editor.
struct operation;

namespace Wexary
{
// The first operation of the main list that is an add-in operation (type 16) of one of the additive
// owners (names compared ignoring case) and selected in the operation manager; null when none is.
operation* FindEditableOperation();
// Runs the editor on that operation; message box 5/6 when there is none.
void RunEditor();
// The entry pattern: the editor's resource module current, the exception guard armed, every exception
// caught once; answers 0.
int RunEditorEntry();
} // namespace Wexary
