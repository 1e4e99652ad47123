/*
 * Checks a 24-bit bitmap class through its public calls: the bytes of its file image, its refusal
 * of coordinates outside the picture, and its line and disc drawing. Each test builds its own
 * small picture, draws on it and reads the result back by pixel or by byte. Pixels are addressed
 * as (row, column), lines and discs as (column, row).
 */
#include "Slicer/TivuBitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Copies through memcpy because header fields sit at offsets such as 2 that need not be aligned
// for T. The bytes are taken in host order, so the expected values hold on a little-endian
// machine. The caller keeps offset + sizeof(T) within b.
template <class T> T At(std::vector<char> const& b, std::size_t offset)
{
    T v;
    std::memcpy(&v, b.data() + offset, sizeof(T));
    return v;
}
} // namespace

TEST(TivuBitmapTest, FileImageIsAStandardBmp)
{
    TivuBitmap bmp(2, 2);
    ASSERT_TRUE(bmp.setPixel(0, 1, {10, 20, 30}));
    std::vector<char> b(bmp.getFileSize());
    // Rows are padded to a multiple of 4 bytes: 2 pixels take 6, padded to 8, so 54 + 2 * 8 = 66.
    ASSERT_EQ(b.size(), 66u);
    bmp.toCharArray(b.data());
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(At<uint32_t>(b, 2), 66u);
    EXPECT_EQ(At<uint32_t>(b, 6), 0u);
    EXPECT_EQ(At<uint32_t>(b, 10), 54u);
    EXPECT_EQ(At<uint32_t>(b, 14), 40u);
    EXPECT_EQ(At<int32_t>(b, 18), 2);
    EXPECT_EQ(At<int32_t>(b, 22), 2);
    EXPECT_EQ(At<uint16_t>(b, 26), 1);
    EXPECT_EQ(At<uint16_t>(b, 28), 24);
    for (std::size_t o = 30; o < 54; ++o)
        EXPECT_EQ(b[o], 0) << o;
    // Pixel (row 0, column 1) is the second of storage order, written blue, green, red.
    EXPECT_EQ(b[57], 30);
    EXPECT_EQ(b[58], 20);
    EXPECT_EQ(b[59], 10);
    EXPECT_EQ(b[54], 0);
}

TEST(TivuBitmapTest, PixelsOutsideThePictureAreRefused)
{
    TivuBitmap bmp(1000, 1000);
    EXPECT_FALSE(bmp.setPixel(1000, 0, {1, 1, 1}));
    EXPECT_FALSE(bmp.setPixel(0, -1, {1, 1, 1}));
    EXPECT_TRUE(bmp.setPixel({999, 999}, {1, 2, 3}));
    EXPECT_EQ(bmp.getPixel(999, 999), (TivuBitmap::pixelColour{1, 2, 3}));
    EXPECT_EQ(bmp.getPixel(-5, 3), TivuBitmap::pixelColour{});
    // Row and column are checked separately: as a flat index, (0, 1000) would be 1000, the first
    // pixel of row 1.
    EXPECT_FALSE(bmp.validCoordinate(0, 1000));
    TivuBitmap empty;
    EXPECT_EQ(empty.getFileSize(), 54u);
}

TEST(TivuBitmapTest, LinesFollowBresenhamAndStayInside)
{
    TivuBitmap bmp(4, 4);
    ASSERT_TRUE(bmp.drawLine(0, 0, 3, 1, {9, 9, 9}));
    int set = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            set += bmp.getPixel(r, c) == TivuBitmap::pixelColour{9, 9, 9};
    // One pixel per column, since the line is wider than high.
    EXPECT_EQ(set, 4);
    // (column, row) pairs (0, 0), (1, 0), (2, 1), (3, 1).
    EXPECT_EQ(bmp.getPixel(0, 0).red, 9);
    EXPECT_EQ(bmp.getPixel(0, 1).red, 9);
    EXPECT_EQ(bmp.getPixel(1, 2).red, 9);
    EXPECT_EQ(bmp.getPixel(1, 3).red, 9);

    // Steep and reversed lines cover every row once.
    TivuBitmap steep(4, 4);
    ASSERT_TRUE(steep.drawLine(3, 3, 2, 0));
    for (int r = 0; r < 4; ++r)
    {
        int inRow = 0;
        for (int c = 0; c < 4; ++c)
            inRow += steep.getPixel(r, c).red == 255;
        EXPECT_EQ(inRow, 1) << r;
    }

    TivuBitmap wide(1000, 1000);
    // Column 1000 is one past the last, and the whole line is refused: even its valid start stays
    // unset.
    EXPECT_FALSE(wide.drawLine(0, 0, 1000, 0));
    EXPECT_EQ(wide.getPixel(0, 0), TivuBitmap::pixelColour{});
}

TEST(TivuBitmapTest, DiscsSkipSpansThatLeaveThePicture)
{
    TivuBitmap bmp(10, 10);
    bmp.drawCircle(5, 5, 2, {1, 1, 1});
    int set = 0;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            set += bmp.getPixel(r, c).red == 1;
    // Row widths from 3 to 7.
    EXPECT_EQ(set, 1 + 3 + 5 + 3 + 1);
    TivuBitmap edge(10, 10);
    edge.drawCircle(0, 5, 2, {1, 1, 1});
    // Only the spans of width 1 (rows 3 and 7) fit; the others would cross column 0.
    EXPECT_EQ(edge.getPixel(3, 0).red, 1);
    // Row 5 would span columns -2 to 2, and is dropped whole, not clipped.
    EXPECT_EQ(edge.getPixel(5, 0).red, 0);
}
