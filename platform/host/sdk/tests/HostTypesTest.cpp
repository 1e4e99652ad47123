/*
 * Checks the conversions between fixed-size text fields, matrices and their wide or array forms,
 * along with the vector helpers at extreme lengths.
 */
#include "platform/host/sdk/HostTypes.h"

#include <gtest/gtest.h>

TEST(HostTypes, TextFieldsAreCutToTheFieldLessOneAndSayWhenTheyCut)
{
    char16_t field[5];
    EXPECT_FALSE(SetText(field, L"abcd"));
    EXPECT_EQ(ToWide(field), L"abcd");
    EXPECT_TRUE(SetText(field, L"abcdef"));
    EXPECT_EQ(ToWide(field), L"abcd");
    EXPECT_EQ(field[4], u'\0');
    // A character outside the basic plane takes two units and is not split.
    EXPECT_TRUE(SetText(field, L"abc\U0001F600"));
    EXPECT_EQ(ToWide(field), L"abc");
    EXPECT_FALSE(SetText(field, L""));
    EXPECT_EQ(ToWide(field), L"");
    // An unterminated field ends at its size.
    char16_t full[3] = {u'x', u'y', u'z'};
    EXPECT_EQ(ToWide(full), L"xyz");
}

TEST(HostTypes, MatricesConvertRowForRowAndLengthsScale)
{
    Matrix33 m{{P3D{1, 2, 3}, P3D{4, 5, 6}, P3D{7, 8, 9}}};
    matrix_33 const a = ToMatrix33Array(m);
    EXPECT_EQ(a.m[1][2], 6.0);
    EXPECT_EQ(a.m[2][0], 7.0);
    EXPECT_EQ(FromMatrix33Array(a), m);
    // Squaring 3e200 directly would overflow, and squaring 3e-200 would vanish to zero.
    EXPECT_DOUBLE_EQ(hostsdk::Length(P3D{3e200, 4e200, 0}), 5e200);
    EXPECT_DOUBLE_EQ(hostsdk::Length(P3D{3e-200, 4e-200, 0}), 5e-200);
    EXPECT_EQ(hostsdk::Normalized(P3D{}), P3D{});
}
