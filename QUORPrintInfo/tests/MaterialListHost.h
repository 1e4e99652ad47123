#pragma once
// The print information dialog's template with its material list, nothing else of it: what the tests and the
// benchmark fill the list through, as the dialog does.
#include "platform/ui/MCDialog.h"

namespace printinfotest
{
class MaterialListHost : public MCDialog
{
public:
    MaterialListHost() : MCDialog(29000, nullptr) {}
    ~MaterialListHost() override { DestroyWindow(); }
    CComboBox list;

protected:
    void DoDataExchange(CDataExchange* exchange) override
    {
        MCDialog::DoDataExchange(exchange);
        DDX_Control(exchange, 1002, list);
    }
};
} // namespace printinfotest
