#pragma once
// The text pass pages show beside a value entered as a percentage of a bead size: the resulting length in
// the operation's units, as "% (0.25 mm)".
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/ui/CString.h"

class DRAVINGENERIC_EXPORT OverlapTextSetable
{
public:
    explicit OverlapTextSetable(bool metric) : m_metric(metric) {}

    // A percent sign, a blank and, in parentheses, a times b with at most three significant digits and the
    // unit word ("mm" or "inches").
    CString MakeOverlapText(double a, double b) const;

private:
    bool m_metric;
};
