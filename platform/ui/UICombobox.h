#pragma once
// The host's drop-down list: the combo box of the dialogs.
#include "platform/ui/ComboBox.h"

class UICombobox : public CComboBox
{
};
