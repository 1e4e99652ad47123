#pragma once
// The host's dialog base: a modal dialog on a template of the resource module in force, owned by a parent
// window. Host dialogs move their values with the number boxes and labels of MCNumbers.h and UILabel.h.
#include "platform/ui/Dialog.h"

class MCDialog : public CDialogEx
{
public:
    MCDialog(UINT templateId, CWnd* parent) : CDialogEx(templateId, parent) {}
};
