/*
 * Checks the overlap label, which multiplies its two values and shows the product to three
 * significant digits with the unit word.
 */
#include "Dravin/DravinGeneric/binding/OverlapTextSetable.h"

#include <gtest/gtest.h>

TEST(OverlapTextSetable, TheProductWithThreeSignificantDigitsAndTheUnitWord)
{
    struct Case
    {
        bool metric;
        double a;
        double b;
        wchar_t const* text;
    };
    // For example 0.5 times 0.1 gives 0.05 inches, while 1234 needs four digits before the point
    // and so changes to exponent form, 1.23e+03.
    Case const cases[] = {
        {true, 0.25, 1.0, L"% (0.25 mm)"},
        {false, 0.5, 0.1, L"% (0.05 inches)"},
        {true, 1234.0, 1.0, L"% (1.23e+03 mm)"},
        {false, 0.0, 3.0, L"% (0 inches)"},
        {true, 1.0 / 3.0, 1.0, L"% (0.333 mm)"},
    };
    for (Case const& c : cases)
        EXPECT_STREQ(OverlapTextSetable(c.metric).MakeOverlapText(c.a, c.b).GetString(), c.text);
}
