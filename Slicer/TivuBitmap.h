#pragma once
// A small 24-bit raster for looking at slice contours, written as an uncompressed BMP file. Row 0 is the
// bottom row of the picture; rows are stored without padding.
#include "Slicer/SlicerExport.h"

#include <cstdint>
#include <utility>
#include <vector>

class SLICER_EXPORT TivuBitmap
{
public:
    struct pixelColour
    {
        uint8_t red = 0;
        uint8_t green = 0;
        uint8_t blue = 0;
        bool operator==(pixelColour const&) const = default;
    };

    static constexpr char header[2] = {'B', 'M'};
    static constexpr uint8_t reserved[4] = {0, 0, 0, 0};
    static constexpr uint32_t sizeOfDIBHeader = 40;
    static constexpr uint16_t colorPanes = 1;
    static constexpr uint16_t bitsPerPixel = 24;
    static constexpr uint32_t compressionMethod = 0;
    static constexpr int32_t biXPelsPerMeter = 0;
    static constexpr int32_t biYPelsPerMeter = 0;
    static constexpr uint32_t colorMapEntries = 0;
    static constexpr uint32_t numberOfSignificantColours = 0;
    // The colour of new pixels: black.
    static constexpr pixelColour colour{0, 0, 0};

    TivuBitmap();
    TivuBitmap(int height, int width);
    TivuBitmap(TivuBitmap const&) = default;
    ~TivuBitmap() = default;

    // Black outside the picture.
    pixelColour getPixel(int row, int column) const;
    pixelColour getPixel(std::pair<int, int> const& rowColumn) const;
    bool setPixel(int row, int column, pixelColour c);
    bool setPixel(std::pair<int, int> const& rowColumn, pixelColour c);
    // x is a column, y a row; nothing is drawn when an end lies outside.
    bool drawLine(int x0, int y0, int x1, int y1, pixelColour c);
    bool drawLine(int x0, int y0, int x1, int y1)
    {
        return drawLine(x0, y0, x1, y1, pixelColour{255, 255, 255});
    }
    // A filled disc; spans that leave the picture are skipped.
    void drawCircle(int centreColumn, int centreRow, int radius, pixelColour c);
    bool validCoordinate(int row, int column) const;
    bool validCoordinate(std::pair<int, int> const& rowColumn) const;

    uint64_t getWidth() const { return m_width; }
    uint64_t getHeight() const { return m_height; }
    uint64_t getDataSize() const { return 3 * m_width * m_height; }
    uint64_t getFileSize() const { return getDataSize() + m_dataOffset; }
    // The file image into a buffer of getFileSize bytes.
    void toCharArray(char* buffer) const;

private:
    uint64_t m_dataOffset = 54;
    uint64_t m_width = 0;
    uint64_t m_height = 0;
    uint64_t m_fileSize = 54;
    std::vector<pixelColour> m_pixels;
};
