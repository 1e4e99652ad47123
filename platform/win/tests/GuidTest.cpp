/*
 * Checks the text form of a GUID digit by digit and that two newly made ones differ.
 */
#include "platform/win/Guid.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <string>

TEST(Guid, RegistryTextHasBracesGroupsAndUpperCaseDigits)
{
    GUID g{0x0123abcd, 0x4567, 0x89ef, {0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10}};
    // 38 visible characters and the terminating zero. With room for only 38, the conversion
    // returns 0 instead of cutting the text.
    wchar_t text[39];
    ASSERT_EQ(StringFromGUID2(g, text, 39), 39);
    EXPECT_EQ(std::wstring(text), L"{0123ABCD-4567-89EF-FEDC-BA9876543210}");
    EXPECT_EQ(StringFromGUID2(g, text, 38), 0);
}

TEST(Guid, NewGuidsDiffer)
{
    GUID a{}, b{};
    ASSERT_EQ(CoCreateGuid(&a), S_OK);
    ASSERT_EQ(CoCreateGuid(&b), S_OK);
    wchar_t ta[39], tb[39];
    StringFromGUID2(a, ta, 39);
    StringFromGUID2(b, tb, 39);
    EXPECT_NE(std::wstring(ta), std::wstring(tb));
    EXPECT_EQ(std::wstring(ta).size(), 38u);
    EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
}
