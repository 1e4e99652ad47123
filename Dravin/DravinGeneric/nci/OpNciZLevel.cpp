/*
 * Collects the neighbouring sections of one operation that share a depth and treats them as one
 * unit. The constructor runs Initialize, which walks the reader forward section by section, widens
 * the toolpath box and keeps the index where the next level begins, so a caller can chain levels
 * by passing that index and the level just built. Position and depth queries then go to the first
 * or last section, while overrides, layer numbers and writing go through the whole list in order.
 */
#include "Dravin/DravinGeneric/nci/OpNciZLevel.h"

#include "platform/host/sdk/Globals.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

OpNciZLevel::OpNciZLevel(std::shared_ptr<CBnciReadWrite> reader_, Matrix3 const& plane_, int64_t startIndex_,
                         OpNciZLevel const* previous)
    : reader(std::move(reader_)), plane(plane_), minPoint(DBL_MAX, DBL_MAX, DBL_MAX),
      maxPoint(-DBL_MAX, -DBL_MAX, -DBL_MAX), startIndex(startIndex_)
{
    Initialize(previous && !previous->sections.empty() ? previous->sections.back().get() : nullptr);
}

void OpNciZLevel::Initialize(OpNciSection const* previous)
{
    sections.clear();
    int64_t i = startIndex;
    auto section = std::make_shared<OpNciSection>(reader, plane, i, previous);
    // DBL_MAX minus DBL_MAX is 0, so when the first section has no deposition move, following
    // sections without one still join this level. After a first depth of 2.0, a section answering
    // DBL_MAX is far outside the tolerance and ends it.
    double const z0 = section->ZDepth();
    for (;;)
    {
        // An empty section ends one index before its start, so going on from it would build the
        // same section forever.
        if (section->NumLines() <= 0 || std::fabs(section->ZDepth() - z0) >= nc_tol)
            break;
        VectorEnt low, high;
        if (section->GetToolpathLimits(low, high))
        {
            minPoint.Set(std::min(minPoint.x, low.x), std::min(minPoint.y, low.y), std::min(minPoint.z, low.z));
            maxPoint.Set(std::max(maxPoint.x, high.x), std::max(maxPoint.y, high.y),
                         std::max(maxPoint.z, high.z));
        }
        sections.push_back(section);
        i = section->GetEndIndex() + 1;
        // The depth from the next index is the next section's: a section at another depth, which starts the
        // next level, is not built here only to be built again there.
        if (std::fabs(section->ZDepth(i) - z0) >= nc_tol)
            break;
        section = std::make_shared<OpNciSection>(reader, plane, i, sections.back().get());
    }
    nextLevelStartIndex = i;
}

double OpNciZLevel::ZDepth() const
{
    return sections.empty() ? DBL_MAX : sections.front()->ZDepth();
}

int32_t OpNciZLevel::GetFirstOpIdn() const
{
    return sections.front()->GetFirstOperationId();
}

MCPoint OpNciZLevel::GetFirstPosition(nci_bin& record)
{
    return sections.front()->GetFirstPosition(record);
}

bool OpNciZLevel::AdjustFirstPosition(MCPoint const& position)
{
    return sections.front()->AdjustFirstPosition(position);
}

MCPoint OpNciZLevel::GetLastPosition(nci_bin& record)
{
    return sections.back()->GetLastPosition(record);
}

double OpNciZLevel::GetFirstVLPOverride() const
{
    return sections.empty() ? 0.0 : sections.front()->GetVLPUValue();
}

void OpNciZLevel::SetVLPOverrideForUAxis(double upper, double lower)
{
    for (auto const& section : sections)
        section->SetVLPOverrideForUAxis(upper, lower);
}

void OpNciZLevel::SetConcurrentLayerInfo(int32_t layerIndex, int32_t layerCount)
{
    for (auto const& section : sections)
        section->SetConcurrentLayerInfo(layerIndex, layerCount);
}

void OpNciZLevel::WriteToBNci(bool writeLayerMarkers, bool markLastSection, int32_t regionKind,
                              bool approachFromFirstMove, bool keepFirstMoveFeed, QUORPlaneType planeType)
{
    for (std::size_t k = 0; k < sections.size(); ++k)
    {
        bool const first = k == 0;
        // With three sections, only k = 0 can carry the markers and only k = 2 the last mark; the
        // approach also needs the markers to be on.
        sections[k]->WriteToBNci(first && writeLayerMarkers, regionKind, first && writeLayerMarkers && approachFromFirstMove,
                                 markLastSection && k + 1 == sections.size(), keepFirstMoveFeed, planeType);
    }
    written = true;
}

Profile OpNciZLevel::CreateBeadPaths() const
{
    Profile joined;
    for (auto const& section : sections)
        joined.Append(section->CreateBeadPaths());
    return joined;
}
