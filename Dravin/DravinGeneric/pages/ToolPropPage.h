#pragma once
// The tool page of an operation sheet: a derived sheet makes it and hands it to DravinPropSheet, which owns
// it from then on.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/ui/PropertySheet.h"

class DRAVINGENERIC_EXPORT ToolPropPage : public CMFCPropertyPage
{
public:
    explicit ToolPropPage(UINT templateId) : CMFCPropertyPage(templateId) {}
    ~ToolPropPage() override = default;
};
