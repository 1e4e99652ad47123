/*
 * Reads one operation's NCI into memory and hands it out level by level. Load runs from the
 * constructor: it fetches the operation and its plane, reads the records, takes thickness and
 * header comments from them, and groups the body into levels. If it gives up early, no levels
 * exist, and that is how a caller recognises an unusable operation. After that only the cursor
 * moves: WriteNextLevel writes the level under it, preceded by a connecting move where one is
 * needed, and updates the caller's last position and axis.
 */
#include "Ulmarin/ConcurrentOperation.h"

#include "Dravin/DravinGeneric/nci/WriteBnciToDisk.h"
#include "MCTivu/HostDatabase.h"
#include "MCTivu/NciRecordCheck.h"
#include "platform/host/sdk/HostTypes.h"
#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Operations.h"
#include "platform/host/sdk/Planes.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>

namespace
{
constexpr double kLevelHeightTol = 1e-5;
constexpr double kPlaneTypeTol = 1e-8;

std::wstring CommentText(nci_bin const& record)
{
    return ToWide(record.u.text);
}

bool Holds(std::wstring const& text, wchar_t const* word)
{
    return text.find(word) != std::wstring::npos;
}

VectorEnt ToVector(P3D const& p)
{
    return VectorEnt(p.x, p.y, p.z);
}

P3D ToP3D(VectorEnt const& v)
{
    return P3D{v.x, v.y, v.z};
}

// A connecting rapid made from the level's first move: only its tip, axis point, feed and flags change.
nci_bin ConnectingMove(nci_bin record, P3D const& tip, P3D const& axis, int16_t contourFlag)
{
    record.u.move.tip = ToNciPoint(tip);
    record.u.move.axis = ToNciPoint(axis);
    record.u.move.feed = -2.0;
    record.u.move.kind = contourFlag;
    record.u.move.flags = 0;
    return record;
}
} // namespace

ConcurrentOperation::ConcurrentOperation(int32_t opId, double lowerZ, double upperZ)
    : m_opId(opId), m_lowerZ(lowerZ), m_upperZ(upperZ)
{
    // Load may return before it reaches the plane, so the rotation gets a defined value first.
    m_plane.MakeIdentity();
    Load();
}

void ConcurrentOperation::Load()
{
    operation const* op = OpList().OpByID(m_opId);
    if (!op)
        return;
    m_largeFormat = Holds(ToWide(op->ownerName), L"QUOR");
    auto const* plane = dynamic_cast<Plane const*>(Cnc::Globals::Planes::GetPlanes().GetPlanePtrByID(op->planeId));
    // Covers both a plane that is not found and one of another type; the operation then keeps no
    // levels.
    if (!plane)
        return;
    Matrix33 const& rotation = plane->GetMatrix33();
    for (int r = 0; r < 3; ++r)
    {
        m_plane(r, 0) = rotation[r].x;
        m_plane(r, 1) = rotation[r].y;
        m_plane(r, 2) = rotation[r].z;
    }
    m_nci = std::make_shared<CBnciReadWrite>();
    m_nci->ReadSection(m_opId, false, 0);
    // A move that is not finite would put its NaN into the merged run's moves and heights: the operation
    // takes no part in the merge.
    for (int64_t i = m_nci->FindGcode(NciCode::FiveAxisMove, 0, 1, 0); i >= 0;
         i = m_nci->FindGcode(NciCode::FiveAxisMove, i + 1, 1, 0))
        if (RefuseNonFiniteNci(m_nci->GetAt(i), m_opId, i))
            return;
    // The thickness must be known before BuildLevels, which lowers the upper limit by it. Other
    // operations keep 0, so their limit stays as given.
    if (m_largeFormat)
        ReadLayerThickness();
    ReadLeadingComments();
    BuildLevels();
}

// True means the comment was found, not that its value was usable. The first such comment decides,
// and the search goes no further.
bool ConcurrentOperation::ReadLayerThickness()
{
    // From comment to comment: a run without the thickness is searched to its end.
    for (int64_t i = m_nci->FindGcode(NciCode::Comment, 0, 1, 0); i >= 0;
         i = m_nci->FindGcode(NciCode::Comment, i + 1, 1, 0))
    {
        std::wstring const text = CommentText(m_nci->GetAt(i));
        if (!Holds(text, L"QUORLayerThickness"))
            continue;
        std::wistringstream stream(text);
        std::wstring key;
        double value = 0.0;
        m_thickness = 0.0;
        if (stream >> key >> value)
        {
            stream >> std::ws;
            // The number must be the last thing in the comment: "QUORLayerThickness 0.2" gives
            // 0.2, while the same text followed by a unit leaves the thickness at 0.
            if (stream.eof())
                m_thickness = value;
        }
        return true;
    }
    return false;
}

void ConcurrentOperation::ReadLeadingComments()
{
    m_leadingComments.clear();
    for (int64_t i = 0; i < m_nci->GetSize(); ++i)
    {
        nci_bin const record = m_nci->GetAt(i);
        // The header ends at the start record, at the layer count or, further down, at the first
        // toolpath-info comment. Later comments belong to the body and are not collected.
        if (record.code == NciCode::StartOfOperation || record.code == NciCode::LayerCount)
            return;
        if (record.code != NciCode::Comment)
            continue;
        std::wstring const text = CommentText(record);
        std::size_t const key = text.find(L"QUORToolpathLimits");
        if (key != std::wstring::npos)
        {
            // Loaded with the present limits because swscanf leaves the values it cannot read
            // untouched: a comment with only three numbers changes the first three. The limits
            // comment itself is not kept among the leading comments.
            double v[6] = {m_limits[0], m_limits[1], m_limits[2], m_limits[3], m_limits[4], m_limits[5]};
            std::swscanf(text.c_str() + key + std::wcslen(L"QUORToolpathLimits"), L"%lf %lf %lf %lf %lf %lf",
                         &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
            for (int k = 0; k < 6; ++k)
                m_limits[static_cast<std::size_t>(k)] = v[k];
        }
        else if (Holds(text, L"Glorin"))
            return;
        else
            m_leadingComments.push_back(text);
    }
}

// Once a toolpath-info comment has been seen, the body begins at the first record that is not one.
// Without any, it begins at the first section comment, move, start record or layer count. With
// none of these the result is the record count, one past the last index.
int64_t ConcurrentOperation::BodyStart() const
{
    int64_t const size = m_nci->GetSize();
    bool infoSeen = false;
    for (int64_t i = 0; i < size; ++i)
    {
        nci_bin const record = m_nci->GetAt(i);
        if (record.code != NciCode::Comment)
        {
            // The start record and what else the header passes over stay out of the merged run.
            if (infoSeen || record.code == NciCode::StartOfOperation || record.code == NciCode::LayerCount ||
                record.code == NciCode::FiveAxisMove)
                return i;
            continue;
        }
        std::wstring const text = CommentText(record);
        // Each section writes the toolpath-info comments before it again.
        bool const info = Holds(text, L"Glorin");
        if (infoSeen && !info)
            return i;
        infoSeen = infoSeen || info;
        // The trailing blank matters: "QUOR " opens a section, while header comments such as
        // QUORLayerThickness start with the same letters and must be passed over.
        if (!info && (text.starts_with(L"LC ") || text.starts_with(L"WA ") || text.starts_with(L"QUOR ")))
            return i;
    }
    return size;
}

void ConcurrentOperation::BuildLevels()
{
    m_levels.clear();
    m_cursor = 0;
    // A level is kept only if a full thickness still fits below the upper limit: with a limit of
    // 10 and a thickness of 0.5, the highest level kept is at 9.5. An open limit of DBL_MAX is too
    // large for the subtraction to change it.
    double const upper = m_upperZ - m_thickness;
    int64_t index = BodyStart();
    std::shared_ptr<OpNciZLevel> previous;
    for (;;)
    {
        auto level = std::make_shared<OpNciZLevel>(m_nci, m_plane, index, previous.get());
        if (level->NumSections() == 0)
            break;
        // Set before the height tests, so the next level is built against its true predecessor
        // even if that one is left out. The shared pointer also keeps the predecessor alive, as
        // the constructor receives only a raw pointer.
        previous = level;
        index = level->NextLevelStartIndex();
        double const z = level->ZDepth();
        // A level without a height cannot be ordered. It would also look like CurrentZ's end
        // value, so CollectLayer would never pick it and the levels behind it would stay
        // unwritten.
        if (z == DBL_MAX)
            continue;
        bool const aboveLower = z > m_lowerZ || std::fabs(z - m_lowerZ) < kLevelHeightTol;
        bool const belowUpper = z < upper || std::fabs(z - upper) < kLevelHeightTol;
        if (aboveLower && belowUpper)
            m_levels.push_back(std::move(level));
    }
}

// Read from the third row of the rotation: a first element of -1 gives type 2, -0.7071 type 4 and
// 1 type 3, while a third element of 1 gives type 1. An element must match within kPlaneTypeTol,
// so a slightly tilted plane gives none.
QUORPlaneType ConcurrentOperation::PlaneType() const
{
    if (!m_largeFormat)
        return QUORPlaneType::none;
    auto near = [](double a, double b) { return std::fabs(a - b) < kPlaneTypeTol; };
    double const m31 = m_plane(2, 0);
    double const m33 = m_plane(2, 2);
    if (near(m31, -1.0))
        return static_cast<QUORPlaneType>(2);
    if (near(m31, -std::cos(std::numbers::pi / 4)))
        return static_cast<QUORPlaneType>(4);
    if (near(m33, 1.0))
        return static_cast<QUORPlaneType>(1);
    if (near(m31, 1.0))
        return static_cast<QUORPlaneType>(3);
    return QUORPlaneType::none;
}

double ConcurrentOperation::CurrentZ() const
{
    return HasLevelLeft() ? m_levels[m_cursor]->ZDepth() : DBL_MAX;
}

bool ConcurrentOperation::WriteNextLevel(MCPoint& lastPos, MCPoint& lastAxis, bool connect, bool firstOfLayer,
                                         bool lastOfLayer, int32_t layerCounter, QUORPlaneType type,
                                         bool firstOfMerge)
{
    if (!HasLevelLeft())
        return false;
    OpNciZLevel& level = *m_levels[m_cursor];
    bool keepFirstFeed = false;
    if (connect)
    {
        nci_bin first{};
        MCPoint const firstTip = level.GetFirstPosition(first);
        if (first.code == NciCode::FiveAxisMove)
        {
            // Heights are compared in the plane's own coordinates, where z is the level height
            // whatever the plane's orientation.
            VectorEnt const f = ToVector(firstTip).MapToView(m_plane, VectorEnt());
            VectorEnt const p = ToVector(lastPos).MapToView(m_plane, VectorEnt());
            bool const apart = std::fabs(f.z - p.z) >= kLevelHeightTol;
            if (apart && f.z > p.z)
            {
                // Going up, the tool first rises on the spot: from (10, 5, 0.2) to a level
                // starting at (3, 4, 0.4), the added move ends at (10, 5, 0.4). The tool axis
                // keeps its last direction, because the axis point is shifted along with the tip.
                P3D const rise = ToP3D(VectorEnt(p.x, p.y, f.z).MapFromView(m_plane, VectorEnt()));
                WriteBnciToDisk(ConnectingMove(first, rise, rise + (lastAxis - lastPos), 0));
            }
            else if (apart && f.z < p.z)
            {
                // Going down, the tool first travels at the old height: from (10, 5, 0.4) to a
                // start at (3, 4, 0.2), the point is (3, 4, 0.4), above the start. This avoids
                // crossing at the lower height.
                P3D const descent = ToP3D(VectorEnt(f.x, f.y, p.z).MapFromView(m_plane, VectorEnt()));
                keepFirstFeed = !firstOfLayer;
                // The level is offered the point first; a separate connecting move, with the axis
                // direction of the level's first move, is written only if it declines.
                if (!level.AdjustFirstPosition(descent))
                    WriteBnciToDisk(ConnectingMove(first, descent,
                                                   descent + (ToP3D(first.u.move.axis) - firstTip), 40));
            }
        }
    }
    level.WriteToBNci(firstOfLayer, lastOfLayer, layerCounter, firstOfMerge, keepFirstFeed, type);
    nci_bin last{};
    lastPos = level.GetLastPosition(last);
    // If the level does not end in a move, the axis of the earlier one stays in force for the next
    // connection.
    if (last.code == NciCode::FiveAxisMove)
        lastAxis = ToP3D(last.u.move.axis);
    ++m_cursor;
    return true;
}
