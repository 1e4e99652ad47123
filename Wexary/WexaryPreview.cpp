/*
 * Turns the entries of the selected layers into lines, arrows and point entities. A refresh first
 * clears the old preview, then walks the entries in order, joining each valid position to the one
 * before and cutting the move to the limit box when that is active. The pieces are gathered by
 * colour and drawn only after the walk, so the switches for rapids, tool vectors and arrows decide
 * what is shown. The point entities live in the host's database and are deleted again by the next
 * clear or by the destructor.
 */
#include "Wexary/WexaryPreview.h"

#include "Wexary/GCodeMovementEntry.h"
#include "Wexary/WexaryController.h"
#include "platform/host/sdk/Display.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Globals.h"

#include <cmath>

namespace
{
// The position in this table is the index into the line lists, and the draw calls of the refresh
// name the same indices with their colours, so a change of order has to be made in both places.
constexpr int kPreviewColours[4] = {159, 88, 222, 14};

P3D ToHostPoint(VectorEnt const& v)
{
    return P3D{v.x, v.y, v.z};
}

// Liang-Barsky clipping of from + t (to - from), t in [0, 1], against the masked slabs of the box.
bool ClipToLimitBox(LimitBox const& box, VectorEnt const& from, VectorEnt const& to, double& t0, double& t1)
{
    t0 = 0.0;
    t1 = 1.0;
    VectorEnt const d = to - from;
    double const starts[3] = {from.x, from.y, from.z};
    double const dirs[3] = {d.x, d.y, d.z};
    double const mins[3] = {box.Min().x, box.Min().y, box.Min().z};
    double const maxs[3] = {box.Max().x, box.Max().y, box.Max().z};
    for (int axis = 0; axis < 3; ++axis)
    {
        // Bit 0 of the mask stands for x, bit 1 for y and bit 2 for z; an axis whose bit is off
        // does not limit the move.
        if (!(box.Mask() & (1 << axis)))
            continue;
        // A move that hardly changes along this axis would divide by almost zero. It is either
        // within the slab for its whole length, faces included, or outside it altogether.
        if (std::fabs(dirs[axis]) < 1e-8)
        {
            if (starts[axis] < mins[axis] || starts[axis] > maxs[axis])
                return false;
            continue;
        }
        // The parameters at which the move crosses the two faces. With a slab from 0 to 10 and a
        // move from -5 to 15 they are 5/20 = 0.25 and 15/20 = 0.75, so the middle half remains.
        double a = (mins[axis] - starts[axis]) / dirs[axis];
        double b = (maxs[axis] - starts[axis]) / dirs[axis];
        // A move in the negative direction meets the maximum face first, so the two are put in
        // order of entry and exit.
        if (a > b)
            std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    // The strict comparison drops a move that only touches the box at a single parameter, such as
    // at a corner.
    return t0 < t1;
}
} // namespace

WexaryPreview::~WexaryPreview()
{
    Clear();
}

void WexaryPreview::Clear()
{
    GrTempRemoveAll();
    // The entities have to be deleted before the list is emptied, since the list holds the
    // pointers needed to find them again.
    for (DB_LIST_ENT* point : m_points)
    {
        bool deleted = false;
        delete_ent(point, false, false, false, deleted, true);
    }
    m_points.clear();
    for (auto& lines : m_lines)
        lines.clear();
    m_startArrows.clear();
    m_endArrows.clear();
    m_boxEdgesSet = false;
}

void WexaryPreview::StorePoint(VectorEnt const& at, int colour, int pointStyle, bool selected)
{
    auto point = std::make_unique<ent>();
    point->kind = EntKind::Point;
    uint16_t const state = selected ? 5 : 1;
    point->status = state;
    point->color = static_cast<uint8_t>(colour);
    point->level = PointLevel;
    point->u.pt = ToHostPoint(at);
    attributes attrib = main_attrib;
    attrib.style = 1;
    attrib.point_style = static_cast<uint8_t>(pointStyle);
    DB_LIST_ENT* entry = nullptr;
    bool stored = false;
    store_ent(*point, &entry, state, static_cast<uint8_t>(colour), PointLevel, attrib, stored, true);
    if (stored && entry)
    {
        // The store marks the record as stored; the selection state is the preview's.
        entry->e.status = state;
        m_points.push_back(entry);
    }
}

void WexaryPreview::RefreshPreview()
{
    Clear();
    WexaryController& controller = *m_controller;
    LimitBox const& box = controller.GetLimitBox();
    // These carry over from one layer to the next, so the first move of a layer starts at the last
    // position of the layer before.
    bool havePrevious = false;
    bool haveBefore = false;
    VectorEnt previous, before;
    int previousColour = 14;
    for (NCILayer* layer : controller.m_selectedLayers)
    {
        for (auto const& entry : layer->entries)
        {
            DisplaySegment const segment = entry->GetDisplaySegment();
            if (!segment.valid)
                continue;
            VectorEnt const tip = segment.from;
            // The style word packs the colour into bits 16 to 23 and the point style into the low
            // 16 bits: 0x9F0001 gives colour 159 and point style 1.
            int const colour = static_cast<int>((segment.style >> 16) & 0xff);
            int const pointStyle = static_cast<int>(segment.style & 0xffff);
            // The first valid position only gives the next move its start; it gets neither a line
            // nor a point.
            if (!havePrevious)
            {
                previous = tip;
                havePrevious = true;
                continue;
            }
            VectorEnt start = previous, end = tip;
            bool endClipped = false;
            if (box.IsActive())
            {
                double t0 = 0.0, t1 = 1.0;
                if (!ClipToLimitBox(box, previous, tip, t0, t1))
                {
                    // A move wholly outside the box breaks the run of colour 159, so the next
                    // visible move of that colour gets a start arrow of its own.
                    previousColour = 14;
                    before = previous;
                    haveBefore = true;
                    previous = tip;
                    continue;
                }
                VectorEnt const d = tip - previous;
                start = previous + d * t0;
                end = previous + d * t1;
                // The exact comparison works because t1 keeps its initial 1.0 unless a face cuts
                // the move short.
                endClipped = t1 != 1.0;
            }
            VectorEnt const along = end - start;
            if (colour == 159 && previousColour != 159)
                m_startArrows.push_back({start, along});
            if (colour == 159 && endClipped)
                m_endArrows.push_back({end, along});
            // The run ended at the start of this move, so the arrow takes the direction of the
            // move before. After a 159 move from (0, 0, 0) to (10, 0, 0), a move of another colour
            // puts the arrow at (10, 0, 0) with direction (10, 0, 0).
            if (colour != 159 && previousColour == 159 && haveBefore)
                m_endArrows.push_back({start, start - before});
            for (int k = 0; k < 4; ++k)
                if (colour == kPreviewColours[k])
                    m_lines[k].push_back({start, end});
            // A move cut at its end has its programmed position outside the box, so neither a tool
            // vector nor a pickable point is made there.
            if (!endClipped)
            {
                if (controller.GetShowToolVectors())
                    m_lines[4].push_back({tip, segment.to});
                StorePoint(tip, colour, pointStyle, controller.IsSelected(entry.get()));
            }
            previousColour = colour;
            before = start;
            haveBefore = true;
            // The unclipped position is kept, because the next move has to be cut from its real
            // start and not from the box face.
            previous = tip;
        }
    }

    auto draw = [](std::vector<Line> const& lines, int colour, int style) {
        for (Line const& line : lines)
        {
            int const id = GrTempAddLine(ToHostPoint(line.from), ToHostPoint(line.to));
            GrTempSetColor(id, colour);
            GrTempSetLineStyle(id, style);
        }
    };
    draw(m_lines[1], 88, 1);
    draw(m_lines[0], 159, 1);
    draw(m_lines[2], 222, 1);
    if (controller.GetShowRapids())
        draw(m_lines[3], 14, 1);
    if (controller.GetShowToolVectors())
        draw(m_lines[4], ToolVectorColour, 1);
    if (controller.GetShowArrows())
    {
        for (Arrow const& arrow : m_startArrows)
            GrTempAddArrow(ToHostPoint(arrow.at), ToHostPoint(arrow.direction), false, 0.05, StartArrowColour, false,
                           false, L' ');
        for (Arrow const& arrow : m_endArrows)
            GrTempAddArrow(ToHostPoint(arrow.at), ToHostPoint(arrow.direction), false, 0.05, EndArrowColour, false,
                           false, L' ');
    }
    if (box.IsActive())
    {
        VectorEnt const lo = box.Min(), hi = box.Max();
        // Bits 1, 2 and 4 choose the maximum in x, y and z: corner 5 is (hi.x, lo.y, hi.z).
        auto corner = [&](int bits) {
            return VectorEnt(bits & 1 ? hi.x : lo.x, bits & 2 ? hi.y : lo.y, bits & 4 ? hi.z : lo.z);
        };
        int n = 0;
        // Each corner is joined to those that differ by one bit it lacks, so an edge is found from
        // its lower corner only: 8 corners times 3 directions, halved, fill the 12 places.
        for (int a = 0; a < 8; ++a)
            for (int bit = 1; bit < 8; bit <<= 1)
                if (!(a & bit))
                    m_boxEdges[n++] = {corner(a), corner(a | bit)};
        m_boxEdgesSet = true;
        draw(std::vector<Line>(m_boxEdges, m_boxEdges + 12), BoxColour, 2);
    }
}
