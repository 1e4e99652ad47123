/*
 * Turns contour paths into line profiles and back, contours a single slice from a list of facets,
 * works out the first and last slice heights, and draws contours as bitmaps for debugging. The
 * conversions and the height limits depend only on their arguments. For the pictures, one frame is
 * fitted over all the slices asked for, the slices are split into consecutive ranges, and each
 * range is drawn on its own thread against that shared frame.
 */
#include "Slicer/SlicerCommon.h"

#include "Slicer/TivuBitmap.h"
#include "Tivu/LineEnt.h"
#include "Tivu/MadeEntities.h"
#include "platform/win/FileSystem.h"
#include "platform/win/ThreadStart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <thread>

namespace slicercommon
{
std::wstring Fixed(double value)
{
    // Room for the longest double: %f writes up to 309 digits before the point and six after it.
    wchar_t buffer[512];
    std::swprintf(buffer, sizeof(buffer) / sizeof(buffer[0]), L"%f", value);
    return buffer;
}

// A path of n points gives n - 1 lines, all at height z; fewer than two points give an empty
// profile.
Profile PathToProfile(TivuPath const& path, double z)
{
    Profile profile;
    if (path.size() < 2)
        return profile;
    VectorEnt previous(path[0].getX(), path[0].getY(), z);
    for (std::size_t i = 1; i < path.size(); ++i)
    {
        VectorEnt next(path[i].getX(), path[i].getY(), z);
        profile.Add(std::make_shared<LineEnt>(previous, next, MadeEntityColor, MadeEntityLevel));
        previous = next;
    }
    auto& entities = profile.Entities();
    for (std::size_t i = 1; i < entities.size(); ++i)
        entities[i]->SetStartPt(entities[i - 1]->EndPt());
    // The last line is pulled onto the first one's start, so a closed path gives a profile whose
    // ends match exactly.
    if (path.isCycle() && !entities.empty())
        entities.back()->SetEndPt(entities.front()->StartPt());
    // The end points were changed through the entity pointers after Add, so whatever the profile
    // cached may be stale.
    profile.InvalidateCache();
    return profile;
}

// Only start points are read, and the first is repeated at the end: three lines give four points.
// The path therefore returns to its start wherever the last entity ends.
TivuPath ProfileToPath(Profile const& profile)
{
    TivuPath path;
    for (auto const& ent : profile.Entities())
        path.addToPath(ent->StartPt().x, ent->StartPt().y);
    if (!profile.Entities().empty())
    {
        VectorEnt const& s = profile.Entities().front()->StartPt();
        path.addToPath(s.x, s.y);
    }
    return path;
}

bool ContourWithFacets(std::vector<STLFacet> const& facets, TivuSlice& slice)
{
    double const z = slice.getZ();
    for (STLFacet const& f : facets)
    {
        // Both ends count, so a facet that merely touches the plane or lies flat in it is handed
        // over too.
        if (f.getZMin() <= z && f.getZMax() >= z)
            slice.addFacet(f);
    }
    slice.generateContour();
    return !slice.getPaths().empty() && slice.allPathsAreCycles();
}

// Some outputs are written only in certain cases, so the caller must set step, zStart and zEnd
// beforehand: step changes only in half-step mode, and a limit outside the model leaves its zStart
// or zEnd as passed in. outOfRange is only ever raised here.
void InitializeLimits(double modelMin, double modelMax, bool halfStepFromBottom, double& step,
                      double layerHeight, double minZ, double& maxZ, double& zStart, double& zEnd,
                      bool sliceWholePart, bool& outOfRange)
{
    double const h = layerHeight;
    auto atLeast = [](double a, double b) { return GreaterOrEqualWithinTol(a, b, 1e-8); };
    auto atMost = [](double a, double b) { return LessOrEqualWithinTol(a, b, 1e-8); };
    if (halfStepFromBottom)
    {
        step = h / 2.0;
        if (sliceWholePart)
        {
            zStart = modelMin;
            // Stops just short of the top: with h = 0.2 and a model from 0 to 10, the end is
            // 9.9998, so a step of 0.1 does not reach a slice at 10.
            zEnd = modelMax - 0.001 * h;
        }
        else
        {
            // A range thinner than one layer grows to one, also for the caller: 1 to 1.1 with h =
            // 0.2 becomes 1 to 1.2.
            if (h > maxZ - minZ)
                maxZ = minZ + h;
            if (atLeast(minZ, modelMin))
                zStart = minZ;
            if (atMost(maxZ, modelMax))
                zEnd = maxZ;
        }
    }
    else if (sliceWholePart)
    {
        // Slices lie mid-layer: a model starting at 0 with h = 0.2 is first cut at 0.1.
        zStart = modelMin + h / 2.0;
        zEnd = modelMax;
    }
    else
    {
        if (h > maxZ - minZ)
            maxZ = minZ + h;
        if (atLeast(minZ, modelMin))
            zStart = minZ + h / 2.0;
        if (atMost(maxZ, modelMax))
            zEnd = maxZ;
    }
    if (modelMin >= zEnd || zStart >= modelMax)
        outOfRange = true;
}

std::vector<std::pair<std::size_t, std::size_t>> PictureRanges(std::size_t first, std::size_t end,
                                                               unsigned threads)
{
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    std::size_t left = end > first ? end - first : 0;
    std::size_t t = std::min<std::size_t>(threads, left);
    std::size_t at = first;
    for (std::size_t k = t; k > 0; --k)
    {
        // Dividing what is left by the ranges still to come spreads the remainder and leaves
        // nothing over: 10 slices on 4 threads give 2, 2, 3 and 3.
        std::size_t n = left / k;
        ranges.emplace_back(at, at + n);
        at += n;
        left -= n;
    }
    return ranges;
}

void SavePictures(std::wstring const& directory, std::vector<PictureEntry> const& entries, std::size_t first,
                  std::size_t end, std::size_t goodCount, TivuSlice const* frameSlice)
{
    if (first >= end || !frameSlice)
        return;
    double minX = frameSlice->getMinMaxX().first, maxX = frameSlice->getMinMaxX().second;
    double minY = frameSlice->getMinMaxY().first, maxY = frameSlice->getMinMaxY().second;
    for (std::size_t i = first; i < end; ++i)
    {
        TivuSlice const* s = entries[i].first;
        minX = std::min(minX, s->getMinMaxX().first);
        maxX = std::max(maxX, s->getMinMaxX().second);
        minY = std::min(minY, s->getMinMaxY().first);
        maxY = std::max(maxY, s->getMinMaxY().second);
    }
    PictureFrame frame;
    // The margin also keeps the ranges above zero for a slice without width, as pixel positions
    // are divided by them.
    frame.minX = minX - 0.5;
    frame.minY = minY - 0.5;
    frame.maxX = maxX + 0.5;
    frame.maxY = maxY + 0.5;
    frame.rangeX = frame.maxX - frame.minX;
    frame.rangeY = frame.maxY - frame.minY;
    std::vector<std::thread> threads;
    try
    {
        // A range no thread could be started for is drawn here.
        for (auto const& range : PictureRanges(first, end, ThreadCount()))
            if (std::thread t = winstub::TryStartThread(
                    [&directory, &entries, range, goodCount, &frame]
                    { SavePictureRange(directory, entries, range.first, range.second, goodCount, frame); });
                t.joinable())
                threads.push_back(std::move(t));
            else
                SavePictureRange(directory, entries, range.first, range.second, goodCount, frame);
    }
    catch (...)
    {
        // Destroying a joinable thread would end the process, and these still read this call's
        // frame and arguments.
        for (std::thread& t : threads)
            t.join();
        throw;
    }
    for (std::thread& t : threads)
        t.join();
}

// Entries before goodCount are labelled good, so the list must hold the good slices first. The
// directory is put straight before the height and needs its trailing separator.
void SavePictureRange(std::wstring const& directory, std::vector<PictureEntry> const& entries,
                      std::size_t first, std::size_t end, std::size_t goodCount, PictureFrame const& frame)
{
    int const size = 1000;
    // Positions off the picture stay off it (and the cast defined).
    auto pixel = [](double v)
    {
        // Written as a negation so that NaN lands here as well.
        if (!(v > -100.0))
            return -100;
        return static_cast<int>(std::min(v, 10000.0));
    };
    // Each axis is scaled to the full picture by itself, so proportions are not kept; in a frame
    // from 0 to 20, x = 5 falls on column 250.
    auto column = [&](double x) { return pixel((x - frame.minX) / frame.rangeX * size); };
    auto row = [&](double y) { return pixel((y - frame.minY) / frame.rangeY * size); };
    auto channel = []
    {
        int k = std::rand() % 100;
        // Values under 20 are drawn again, which keeps every channel at about 51 or more.
        while (k < 20)
            k = std::rand() % 100;
        return static_cast<uint8_t>(255.0 * (k / 100.0));
    };
    for (std::size_t a = first; a < end; ++a)
    {
        TivuSlice const& slice = *entries[a].first;
        std::wstring name = directory + Fixed(entries[a].second) +
                            (a < goodCount ? L"Good_Paths-" : L"Bad_Paths-") +
                            std::to_wstring(slice.getPaths().size()) + L".bmp";
        TivuBitmap bmp(size, size);
        for (TivuPath const& path : slice.getPaths())
        {
            TivuBitmap::pixelColour c;
            c.red = channel();
            c.green = channel();
            c.blue = channel();
            if (path.size() >= 2)
            {
                for (std::size_t i = 1; i < path.size(); ++i)
                    bmp.drawLine(column(path[i - 1].getX()), row(path[i - 1].getY()), column(path[i].getX()),
                                 row(path[i].getY()), c);
            }
            else if (path.size() == 1)
            {
                // A lone point has no line to draw and is marked with a cross.
                int cx = column(path[0].getX()), cy = row(path[0].getY());
                bmp.drawLine(cx - 10, cy - 10, cx + 10, cy + 10, c);
                bmp.drawLine(cx - 10, cy + 10, cx + 10, cy - 10, c);
            }
        }
        std::ofstream out(winstub::ToPath(name), std::ios::binary);
        if (!out)
            continue;
        std::vector<char> image(bmp.getFileSize());
        bmp.toCharArray(image.data());
        out.write(image.data(), static_cast<std::streamsize>(image.size()));
    }
}
} // namespace slicercommon
