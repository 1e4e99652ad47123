/*
 * Keeps a picture as one row-major vector of colours, draws lines and filled discs into it and
 * lays it out as a BMP image. Both shapes go through setPixel, whose bounds check guards the
 * vector index. A caller sizes its buffer with getFileSize before toCharArray fills it.
 */
#include "Slicer/TivuBitmap.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Copies the value in the machine's own byte order and returns the position after it. The width of
// T sets the advance, so the casts in toCharArray fix the file layout.
template <class T> char* Put(char* at, T value)
{
    std::memcpy(at, &value, sizeof(T));
    return at + sizeof(T);
}
} // namespace

TivuBitmap::TivuBitmap() = default;

// Negative sizes become zero before the cast, which would otherwise turn them into huge unsigned
// values.
TivuBitmap::TivuBitmap(int height, int width)
    : m_width(width > 0 ? static_cast<uint64_t>(width) : 0),
      m_height(height > 0 ? static_cast<uint64_t>(height) : 0)
{
    m_fileSize = m_dataOffset + 3 * m_width * m_height;
    m_pixels.assign(m_width * m_height, colour);
}

bool TivuBitmap::validCoordinate(int row, int column) const
{
    return row >= 0 && column >= 0 && static_cast<uint64_t>(row) < m_height &&
           static_cast<uint64_t>(column) < m_width;
}

bool TivuBitmap::validCoordinate(std::pair<int, int> const& rowColumn) const
{
    return validCoordinate(rowColumn.first, rowColumn.second);
}

TivuBitmap::pixelColour TivuBitmap::getPixel(int row, int column) const
{
    if (!validCoordinate(row, column))
        return pixelColour{};
    return m_pixels[static_cast<uint64_t>(row) * m_width + static_cast<uint64_t>(column)];
}

TivuBitmap::pixelColour TivuBitmap::getPixel(std::pair<int, int> const& rowColumn) const
{
    return getPixel(rowColumn.first, rowColumn.second);
}

bool TivuBitmap::setPixel(int row, int column, pixelColour c)
{
    if (!validCoordinate(row, column))
        return false;
    m_pixels[static_cast<uint64_t>(row) * m_width + static_cast<uint64_t>(column)] = c;
    return true;
}

bool TivuBitmap::setPixel(std::pair<int, int> const& rowColumn, pixelColour c)
{
    return setPixel(rowColumn.first, rowColumn.second, c);
}

// Steps along the longer axis and lets the error term decide when the shorter one moves. From (0,
// 0) to (4, 2) the error starts at 2 and the rows come out as 0, 0, 1, 1, 2.
bool TivuBitmap::drawLine(int x0, int y0, int x1, int y1, pixelColour c)
{
    if (!validCoordinate(y0, x0) || !validCoordinate(y1, x1))
        return false;
    bool const steep = std::abs(x1 - x0) < std::abs(y1 - y0);
    // After this swap x counts rows and y columns, which is why the loop passes them to setPixel
    // the other way round.
    if (steep)
    {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    if (x0 > x1)
    {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    int const dx = x1 - x0;
    int const dy = std::abs(y1 - y0);
    float error = static_cast<float>(dx) / 2.0f;
    int const yStep = y0 < y1 ? 1 : -1;
    int y = y0;
    for (int x = x0; x <= x1; ++x)
    {
        if (steep)
            setPixel(x, y, c);
        else
            setPixel(y, x, c);
        error -= static_cast<float>(dy);
        if (error < 0.0f)
        {
            y += yStep;
            error += static_cast<float>(dx);
        }
    }
    return true;
}

void TivuBitmap::drawCircle(int centreColumn, int centreRow, int radius, pixelColour c)
{
    for (int i = -radius; i <= radius; ++i)
    {
        // Half the width of the span at row offset i: radius 5 and i = 3 give 4, so nine pixels.
        int f =
            static_cast<int>(std::sqrt(static_cast<double>(radius) * radius - static_cast<double>(i) * i));
        int row = centreRow + i;
        if (!validCoordinate(row, centreColumn - f) || !validCoordinate(row, centreColumn + f))
            continue;
        for (int col = centreColumn - f; col <= centreColumn + f; ++col)
            setPixel(row, col, c);
    }
}

void TivuBitmap::toCharArray(char* buffer) const
{
    char* at = buffer;
    at = Put(at, header[0]);
    at = Put(at, header[1]);
    at = Put(at, static_cast<uint32_t>(getFileSize()));
    for (uint8_t r : reserved)
        at = Put(at, r);
    // The fields up to the pixels add up to 54 bytes, the value of m_dataOffset; changing one
    // means changing both.
    at = Put(at, static_cast<uint32_t>(m_dataOffset));
    at = Put(at, sizeOfDIBHeader);
    at = Put(at, static_cast<int32_t>(m_width));
    at = Put(at, static_cast<int32_t>(m_height));
    at = Put(at, colorPanes);
    at = Put(at, bitsPerPixel);
    at = Put(at, compressionMethod);
    at = Put(at, uint32_t{0});
    at = Put(at, biXPelsPerMeter);
    at = Put(at, biYPelsPerMeter);
    at = Put(at, colorMapEntries);
    at = Put(at, numberOfSignificantColours);
    for (pixelColour const& p : m_pixels)
    {
        *at++ = static_cast<char>(p.blue);
        *at++ = static_cast<char>(p.green);
        *at++ = static_cast<char>(p.red);
    }
}
