/*
 * Formats the product in a single call, where "%%" yields the percent sign: 0.5 and 0.4 in metric
 * give "% (0.2 mm)".
 */
#include "Dravin/DravinGeneric/binding/OverlapTextSetable.h"

CString OverlapTextSetable::MakeOverlapText(double a, double b) const
{
    CString text;
    text.Format(L"%% (%.3g %s)", a * b, m_metric ? L"mm" : L"inches");
    return text;
}
