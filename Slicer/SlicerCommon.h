#pragma once
// Work the planar and radial slicers share: threads, height limits, path and profile conversion, the layer
// building steps and the debug pictures.
#include "Slicer/STLFacet.h"
#include "Slicer/Slice.h"
#include "Slicer/SliceBitmapFrame.h"
#include "Slicer/TivuPath.h"
#include "Slicer/TivuSlice.h"
#include "Tivu/Parallel.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <utility>
#include <vector>

namespace slicercommon
{
using tivu::ParallelForEach;
using tivu::ThreadCount;

// "%f".
std::wstring Fixed(double value);

// The first of n uniform slices from zStart a step apart whose height may lie at or above lo; one below the
// estimate, for rounding.
inline std::size_t FirstIndexFrom(double lo, double zStart, double step, std::size_t n)
{
    double const k = std::ceil((lo - zStart) / step) - 1.0;
    if (!(k > 0.0))
        return 0;
    return k >= static_cast<double>(n) ? n : static_cast<std::size_t>(k);
}

Profile PathToProfile(TivuPath const& path, double z);
// The open-contour layer's steps: the paths as profiles at the height, and a stitched profile added to the
// layer with each entity starting where the one before ends and its collinear lines merged.
ProfileList PathsToProfiles(std::vector<TivuPath> const& paths, double z);
void AddJoinedProfile(std::shared_ptr<Profile> const& profile, double mergeTolerance, Slice& layer);
TivuPath ProfileToPath(Profile const& profile);

// The limits of the range to slice; modelMin and modelMax are the model's extent along the slicing axis.
void InitializeLimits(double modelMin, double modelMax, bool halfStepFromBottom, double& step,
                      double layerHeight, double minZ, double& maxZ, double& zStart, double& zEnd,
                      bool sliceWholePart, bool& outOfRange);

// The solid layer steps: closing, repair of small gaps, stitching, orientation, collinear merge and the
// self-union; the union's profiles survive by area (planar) or by length (radial).
struct SolidLayerRules
{
    double beadWidth = 1.0;
    double mergeTolerance = 0.0;
    bool keepByLength = false;
};
void BuildSolidLayer(std::vector<TivuPath> const& paths, double z, double stitchGap,
                     SolidLayerRules const& rules, Slice& layer);
// Starts every closed profile at the first crossing of the vertical line through its centroid.
void PlaceStartPoints(std::vector<Slice>& layers, double beadWidth);

// The debug pictures of a range of slices (the good ones first, goodCount of them).
using PictureEntry = std::pair<TivuSlice const*, double>;
using PictureFrame = SliceBitmapFrame;
void SavePictures(std::wstring const& directory, std::vector<PictureEntry> const& entries, std::size_t first,
                  std::size_t end, std::size_t goodCount, TivuSlice const* frameSlice);
void SavePictureRange(std::wstring const& directory, std::vector<PictureEntry> const& entries,
                      std::size_t first, std::size_t end, std::size_t goodCount, PictureFrame const& frame);
// The profiles of every slice that has paths, one list a slice, each path at its slice's height.
template <class SliceT> std::vector<ProfileList> SliceProfiles(std::vector<SliceT> const& slices)
{
    std::vector<ProfileList> lists;
    for (SliceT const& slice : slices)
    {
        if (slice.getPaths().empty())
            continue;
        ProfileList list;
        for (TivuPath const& path : slice.getPaths())
            list.Add(std::make_shared<Profile>(PathToProfile(path, slice.getZ())));
        lists.push_back(std::move(list));
    }
    return lists;
}

// The pictures of all slices (good ones first, goodCount of them), of the good or of the bad ones only.
enum class PictureSet
{
    all,
    good,
    bad,
};
// Nothing is drawn while there are no slices.
template <class SliceT, class Entry>
void SavePictureSet(std::wstring const& directory, std::vector<SliceT> const& slices,
                    std::vector<Entry> const& all, std::size_t goodCount, PictureSet which)
{
    if (slices.empty() || all.empty())
        return;
    TivuSlice const* frameSlice = &slices.front();
    std::vector<PictureEntry> entries(all.begin(), all.end());
    std::size_t const good = std::min(goodCount, entries.size());
    std::size_t first = 0, end = entries.size();
    if (which == PictureSet::good)
        end = good;
    else if (which == PictureSet::bad)
        first = good;
    SavePictures(directory, entries, first, end, good, frameSlice);
}
// The pictures of slices first to end in a frame given by its extent and ranges.
template <class Entry>
void SavePictureSetRange(std::wstring const& directory, std::vector<Entry> const& all, std::size_t first,
                         std::size_t end, std::size_t goodCount, PictureFrame const& frame)
{
    std::vector<PictureEntry> entries(all.begin(), all.end());
    SavePictureRange(directory, entries, first, std::min(end, entries.size()), goodCount, frame);
}

// Each slice as "Layer <height>.stl", then each failed one as "Failed layer <height>.stl", after prefix.
template <class SliceT, class Entry>
void SaveSliceFiles(std::wstring const& prefix, std::vector<SliceT> const& slices,
                    std::vector<Entry> const& failed)
{
    for (SliceT const& slice : slices)
        slice.saveToFile(prefix + L"Layer " + Fixed(slice.getZ()) + L".stl");
    for (Entry const& e : failed)
        e.first->saveToFile(prefix + L"Failed layer " + Fixed(e.second) + L".stl");
}

// The worker of a contouring run: takes slices off the queue, which the mutex guards, until it is empty.
template <class SliceT> void ContourQueued(std::queue<SliceT*>& queue, std::mutex& mutex)
{
    for (;;)
    {
        SliceT* slice = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (queue.empty())
                return;
            slice = queue.front();
            queue.pop();
        }
        slice->generateContour();
    }
}

// Gives the slice the facets spanning its height and contours it; true when it has paths, all closed.
bool ContourWithFacets(std::vector<STLFacet> const& facets, TivuSlice& slice);

// The consecutive pieces of count slices over threads: each the quotient of the slices left by the threads
// left.
std::vector<std::pair<std::size_t, std::size_t>> PictureRanges(std::size_t first, std::size_t end,
                                                               unsigned threads);
} // namespace slicercommon
