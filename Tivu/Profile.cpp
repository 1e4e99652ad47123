/*
 * Holds a chain of curve entities, edits and measures it, and converts it to point lists, plain
 * lines, other views and Clipper's integer paths and back. Entities are held by shared pointer:
 * copying, appending and assigning profiles share them, while Clone makes new ones. Gaps, length,
 * extents and direction are computed on first request and kept until an edit drops them, so code
 * that changes an entity in place has to call InvalidateCache afterwards. Closing a chain moves
 * entity ends, whereas ConnectEntityEnds moves starts; the closure tests look at the largest gap
 * between neighbours.
 */
#include "Tivu/Profile.h"

#include "Tivu/ArcEnt.h"
#include "Tivu/EllipseEnt.h"
#include "Tivu/MadeEntities.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <typeinfo>

namespace
{
constexpr double kMaxDouble = std::numeric_limits<double>::max();
// Two to the power 32, so a coordinate keeps 32 binary places as an integer: 1.5 becomes
// 6442450944. Scaling by a power of two adds no rounding of its own in either direction.
constexpr double kClipperScale = 4294967296.0;
constexpr double kClipperUnit = 1.0 / kClipperScale;

// The closure test every profile operation shares: below 1e-5 or within 1e-8 of it.
bool GapCloses(double gap)
{
    // The second test gives the limit a soft edge: a gap of 1.0005e-5 still closes, one of 1.01e-5
    // does not.
    return gap < 1e-5 || std::fabs(gap - 1e-5) < 1e-8;
}

// The same soft edge for a tolerance of the caller's choice: with tol 0 a value of 5e-9 still
// passes.
bool BelowOrNear(double value, double tol)
{
    return value < tol || std::fabs(value - tol) < 1e-8;
}

// Exact equality, so a run of entities is only joined where the points are the very same values.
bool SamePoint(VectorEnt const& a, VectorEnt const& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

ClipperLib::cInt ScaleToClipper(double v)
{
    // The limit of 9.2e18 lies just under 2^63, which leaves coordinates up to about 2.14e9. The
    // comparison below is negated so that a NaN fails it too and comes out as the maximum.
    double const r = std::round(v * kClipperScale);
    // Out of the 64-bit range (or not a number) the conversion would be undefined; a saturated value is far
    // beyond Clipper's range, so Clipper reports it as its range error.
    if (!(std::fabs(r) < 9.2e18))
        return r < 0.0 ? std::numeric_limits<ClipperLib::cInt>::min()
                       : std::numeric_limits<ClipperLib::cInt>::max();
    return static_cast<ClipperLib::cInt>(r);
}
} // namespace

// Stands for "no point" as the start and end of an empty profile, and is the value the search for
// the minimum starts from.
VectorEnt const g_maxVector(kMaxDouble, kMaxDouble, kMaxDouble);

ClipperLib::IntPoint ToIntPoint(VectorEnt const& p)
{
    return ClipperLib::IntPoint(ScaleToClipper(p.x), ScaleToClipper(p.y));
}

// ToIntPoint drops z, so the way back needs it from the caller; the whole path then lies at that
// one height.
VectorEnt FromIntPoint(ClipperLib::IntPoint const& p, double z)
{
    return VectorEnt(static_cast<double>(p.X) * kClipperUnit, static_cast<double>(p.Y) * kClipperUnit, z);
}

Profile::Profile() : m_viewMatrix(Matrix3::Identity()) {}

Profile::Profile(Profile const& other) = default;

// Copies the entity pointers, not the entities: afterwards both profiles hold the same objects,
// and a change made through one shows in the other. The cached values come along because they
// describe the same chain. A field added to the class has to be added here as well, while the
// defaulted copy constructor picks it up by itself.
Profile& Profile::operator=(Profile const& other)
{
    if (this == &other)
        return *this;
    m_entities = other.m_entities;
    m_level = other.m_level;
    m_color = other.m_color;
    m_altColor = other.m_altColor;
    m_attribute = other.m_attribute;
    m_viewMatrix = other.m_viewMatrix;
    m_origin = other.m_origin;
    m_tolerance = other.m_tolerance;
    m_corners = other.m_corners;
    m_maxGapClosed = other.m_maxGapClosed;
    m_maxGapOpen = other.m_maxGapOpen;
    m_length = other.m_length;
    m_xyArea = other.m_xyArea;
    m_direction = other.m_direction;
    m_longestSpan = other.m_longestSpan;
    m_minPt = other.m_minPt;
    m_maxPt = other.m_maxPt;
    return *this;
}

Profile::~Profile() = default;

// Copies the geometry alone: level, colours, attribute, view and origin stay as a new profile has
// them. Empty slots are dropped, and Add may turn away entities shorter than the new profile's
// tolerance, so the clone can have fewer entities.
std::shared_ptr<Profile> Profile::Clone() const
{
    auto copy = std::make_shared<Profile>();
    copy->m_entities.reserve(m_entities.size());
    // Plain lines are copied into one block; every other kind clones itself.
    auto const plain = [](ProfileEnt const& ent) { return typeid(ent) == typeid(LineEnt); };
    // The block is sized from this count and filled by the loop below, so both must use the same
    // test. The test asks for the exact type: a class derived from LineEnt goes through its own
    // Clone and is not cut down to a plain line.
    std::size_t const lineCount = static_cast<std::size_t>(std::count_if(
        m_entities.begin(), m_entities.end(), [&](auto const& ent) { return ent && plain(*ent); }));
    std::optional<LineBlock> lines;
    if (lineCount > 0)
        lines.emplace(lineCount);
    std::size_t next = 0;
    for (auto const& ent : m_entities)
    {
        if (!ent)
            continue;
        if (plain(*ent))
        {
            (*lines)[next] = static_cast<LineEnt const&>(*ent);
            copy->Add(lines->Share(next++));
        }
        else if (auto c = ent->Clone())
            copy->Add(std::move(c));
    }
    return copy;
}

// Answers 1 for an index in use, 0 for an empty profile and -1 for an index outside; a negative
// index gives -1 even when the profile is empty. Remove hands the last two on to its caller.
int Profile::CheckIndex(int64_t index) const
{
    if (index < 0)
        return -1;
    if (m_entities.empty())
        return 0;
    return index < Size() ? 1 : -1;
}

// The caller can change the entity through the pointer, so the cached values are dropped
// beforehand. Such a change has to come before the next query, which fills them again.
std::shared_ptr<ProfileEnt> Profile::GetAt(int64_t index)
{
    InvalidateCache();
    if (index < 0 || index >= Size())
        return nullptr;
    return m_entities[static_cast<std::size_t>(index)];
}

// Keeps the caller's entity itself, where the overload taking a reference stores a clone. The
// answer is the last index whether or not the entity was taken: a null or too short one gives the
// index of the entity already there, or -1 when the profile is empty. Compare Size before and
// after to tell.
int64_t Profile::Add(std::shared_ptr<ProfileEnt> ent)
{
    if (ent && !ent->IsShorterThan(m_tolerance))
    {
        m_entities.push_back(std::move(ent));
        InvalidateCache();
    }
    return Size() - 1;
}

int64_t Profile::Add(ProfileEnt const& ent)
{
    if (!ent.IsShorterThan(m_tolerance))
    {
        if (auto c = ent.Clone())
            m_entities.push_back(std::move(c));
        m_tolerance = 0.0;
        InvalidateCache();
    }
    return Size() - 1;
}

int Profile::Insert(int64_t index, ProfileEnt const& ent)
{
    // A clone that comes back null is turned away with -1 by the overload below.
    return Insert(index, ent.Clone());
}

int Profile::Insert(int64_t index, std::shared_ptr<ProfileEnt> ent)
{
    // An empty slot would be dereferenced by every later query of the chain.
    if (index < 0 || !ent)
        return -1;
    // An index past the end appends. Unlike Add, this does not test the entity's length, so short
    // entities get in here.
    auto const at = static_cast<std::size_t>(std::min(index, Size()));
    m_entities.insert(m_entities.begin() + static_cast<std::ptrdiff_t>(at), std::move(ent));
    InvalidateCache();
    return 1;
}

int Profile::Remove(int64_t index)
{
    int const check = CheckIndex(index);
    if (check != 1)
        return check;
    m_entities.erase(m_entities.begin() + static_cast<std::ptrdiff_t>(index));
    InvalidateCache();
    return 1;
}

bool Profile::Remove(std::shared_ptr<ProfileEnt> const& ent)
{
    // Compares pointers, not geometry: an equal entity that is a different object is not found,
    // and of a pointer held twice the first is removed.
    auto it = std::find(m_entities.begin(), m_entities.end(), ent);
    if (it == m_entities.end())
        return false;
    return Remove(static_cast<int64_t>(it - m_entities.begin())) == 1;
}

int Profile::Clear()
{
    m_entities.clear();
    InvalidateCache();
    return 1;
}

// Answers the size before the call, which is the index of the first entity appended. The entities
// are shared with the other profile, not cloned.
int64_t Profile::Append(Profile const& other)
{
    int64_t const before = Size();
    if (other.m_entities.empty())
        return before;
    if (&other == this)
    {
        // A vector may not insert a range of its own elements, since growing it invalidates the
        // iterators being read; the copy of the pointers avoids that.
        EntityVector const copy = m_entities;
        m_entities.insert(m_entities.end(), copy.begin(), copy.end());
    }
    else
    {
        m_entities.insert(m_entities.end(), other.m_entities.begin(), other.m_entities.end());
    }
    InvalidateCache();
    return before;
}

int64_t Profile::Append(std::shared_ptr<Profile> const& other)
{
    if (!other)
        return -1;
    return Append(*other);
}

int Profile::AssignEntities(Profile const& other)
{
    // Taken before the clearing, so assigning a profile its own entities keeps them.
    EntityVector entities = other.m_entities;
    Clear();
    if (!entities.empty())
    {
        m_entities = std::move(entities);
        InvalidateCache();
    }
    return 1;
}

// The colour is set before the entities are taken: SetColor writes into the entities held at that
// moment, and afterwards it would recolour those of the other profile, which are shared. Tolerance
// and corners are not taken over, as they are by assignment.
int Profile::CopyFrom(Profile const& other)
{
    SetViewMatrix(other.m_viewMatrix);
    SetOrigin(other.m_origin);
    SetLevel(other.m_level);
    SetColor(other.m_color);
    SetAltColor(other.m_altColor);
    SetAttribute(other.m_attribute);
    AssignEntities(other);
    return 1;
}

// One entity does not count as a closed chain, even an arc that ends where it starts.
bool Profile::IsClosedChain() const
{
    return m_entities.size() >= 2 && GapCloses(MaxGap(true));
}

// Meant for a chain already known to be closed: the old closing gap becomes an inner one. With
// gaps of 0 and 3e-6 and a closing gap of 8e-6, moving the second entity to the front raises the
// largest open gap from 3e-6 to 8e-6.
void Profile::RotateToFront(int64_t index)
{
    if (index <= 0 || index >= Size())
        return;
    std::rotate(m_entities.begin(), m_entities.begin() + static_cast<std::ptrdiff_t>(index),
                m_entities.end());
    // Length, extents, direction and the gap with the closing one do not depend on where the chain starts,
    // so they stay; the largest gap without the closing one can change.
    m_maxGapOpen.reset();
}

void Profile::ShiftStart(int64_t index)
{
    if (!IsClosedChain())
        return;
    // IsClosedChain guarantees at least two entities, so the remainder is defined. Any index wraps
    // round: of five entities, 7 means 2 and -1 means 4.
    int64_t const n = Size();
    int64_t r = index % n;
    if (r < 0)
        r += n;
    RotateToFront(r);
}

// Closes the chain by moving ends while the starts handed to SetEndPt stay the reference. Answers
// 0 and changes nothing where there is no area to enclose: an empty profile, a single entity that
// is neither arc nor ellipse, or two lines.
int Profile::Close()
{
    if (m_entities.empty())
        return 0;
    if (m_entities.size() == 1)
    {
        ProfileEnt& only = *m_entities.front();
        if (only.Type() != EntType::Arc && only.Type() != EntType::Ellipse)
            return 0;
        VectorEnt const start = only.StartPt();
        only.SetEndPt(start);
        InvalidateCache();
        return 1;
    }
    if (m_entities.size() == 2 && m_entities[0]->Type() == EntType::Line &&
        m_entities[1]->Type() == EntType::Line)
        return 0;
    for (std::size_t i = 0; i + 1 < m_entities.size(); ++i)
    {
        VectorEnt const next = m_entities[i + 1]->StartPt();
        // Joints already within the point tolerance are left alone. The negated comparison also
        // sends a NaN distance to the repair.
        if (!(m_entities[i]->EndPt().DistanceSquared(next) < TivuNum::PointTolSquared))
            m_entities[i]->SetEndPt(next);
    }
    // The closing joint gets no tolerance test: the last end is set to the first start outright,
    // so the two agree as closely as SetEndPt allows.
    VectorEnt const first = m_entities.front()->StartPt();
    m_entities.back()->SetEndPt(first);
    InvalidateCache();
    return 1;
}

void Profile::SetLevel(int level)
{
    // The absolute value of INT_MIN does not fit an int, so that one case is mapped to INT_MAX; -3
    // simply gives 3.
    m_level = level == INT_MIN ? INT_MAX : std::abs(level);
}

void Profile::SetColor(int color)
{
    // A negative colour is noted on the profile alone and leaves the entities with their own
    // colours.
    m_color = color;
    if (color < 0)
        return;
    for (auto const& ent : m_entities)
    {
        if (ent)
            ent->SetColor(color);
    }
}

void Profile::SetViewMatrix(Matrix3 const& view)
{
    m_viewMatrix = view;
    m_direction.reset();
}

// The reference leads into the first entity, or to g_maxVector for an empty profile. Copy the
// point before changing or removing that entity.
VectorEnt const& Profile::StartPt() const
{
    return m_entities.empty() ? g_maxVector : m_entities.front()->StartPt();
}

VectorEnt const& Profile::EndPt() const
{
    return m_entities.empty() ? g_maxVector : m_entities.back()->EndPt();
}

// Compares squared distances and takes the root once at the end. A request with the closing gap
// fills both caches, since the open value is found on the way. A single entity has an open gap of
// 0 and a closing gap from its own end to its own start; an empty profile answers 0 for both.
double Profile::MaxGap(bool includeClosingGap) const
{
    std::optional<double>& cached = includeClosingGap ? m_maxGapClosed : m_maxGapOpen;
    if (cached)
        return *cached;
    std::size_t const n = m_entities.size();
    double m = 0.0;
    for (std::size_t i = 1; i < n; ++i)
        m = std::max(m_entities[i]->StartPt().DistanceSquared(m_entities[i - 1]->EndPt()), m);
    m_maxGapOpen = std::sqrt(m);
    if (includeClosingGap && n > 0)
    {
        double const d2 = m_entities.front()->StartPt().DistanceSquared(m_entities.back()->EndPt());
        m_maxGapClosed = std::sqrt(std::max(d2, m));
        return *m_maxGapClosed;
    }
    return *m_maxGapOpen;
}

bool Profile::IsContinuous(double tol, bool includeClosingGap) const
{
    return BelowOrNear(MaxGap(includeClosingGap), tol);
}

bool Profile::IsClosed(double tol) const
{
    if (m_entities.size() < 2)
        return false;
    return BelowOrNear(MaxGap(true), tol);
}

double Profile::GetLength() const
{
    if (m_length)
        return *m_length;
    double length = 0.0;
    for (auto const& ent : m_entities)
        length += ent->Length();
    m_length = length;
    return length;
}

// Has to follow each change to the entities or their order. Reverse, RotateToFront and
// SetViewMatrix do without it because they correct or drop just the values they affect.
void Profile::InvalidateCache()
{
    m_maxGapClosed.reset();
    m_maxGapOpen.reset();
    m_length.reset();
    m_xyArea.reset();
    m_direction.reset();
    m_longestSpan.reset();
    m_minPt.reset();
    m_maxPt.reset();
}

// Indices come in from 0 and are printed from 1: the second entity of profile 0 is headed "1.2) ",
// and -1 leaves the profile number out. Line breaks inside an entity's own text get a tab so that
// it stays indented under its heading.
std::wstring Profile::DebugString(int64_t profileIndex) const
{
    std::wstring text = L"Profile:\n\t";
    std::wstring const prefix =
        profileIndex == -1 ? std::wstring() : std::to_wstring(profileIndex + 1) + L".";
    for (std::size_t k = 0; k < m_entities.size(); ++k)
    {
        text += prefix;
        std::wstring own = m_entities[k] ? m_entities[k]->DebugString() : std::wstring();
        std::wstring indented;
        indented.reserve(own.size() + 8);
        for (wchar_t c : own)
        {
            indented += c;
            if (c == L'\n')
                indented += L'\t';
        }
        text += std::to_wstring(k + 1) + L") " + indented;
        if (k + 1 < m_entities.size())
            text += L"\n\t";
    }
    return text;
}

// An empty profile answers g_maxVector here and its negative from MaxPt, a box turned inside out,
// so test for entities before using the extents.
VectorEnt Profile::MinPt() const
{
    if (m_minPt)
        return *m_minPt;
    VectorEnt m = g_maxVector;
    for (auto const& ent : m_entities)
    {
        VectorEnt const p = ent->MinPt();
        if (p.x < m.x)
            m.x = p.x;
        if (p.y < m.y)
            m.y = p.y;
        if (p.z < m.z)
            m.z = p.z;
    }
    m_minPt = m;
    return m;
}

VectorEnt Profile::MaxPt() const
{
    if (m_maxPt)
        return *m_maxPt;
    VectorEnt m(-kMaxDouble, -kMaxDouble, -kMaxDouble);
    for (auto const& ent : m_entities)
    {
        VectorEnt const p = ent->MaxPt();
        if (p.x > m.x)
            m.x = p.x;
        if (p.y > m.y)
            m.y = p.y;
        if (p.z > m.z)
            m.z = p.z;
    }
    m_maxPt = m;
    return m;
}

namespace
{
// Twice the signed chord area about the centre of the extents, positive for clockwise chains.
double TurningSum(Profile::EntityVector const& entities, VectorEnt const& c)
{
    // For the counter-clockwise unit square the centre is (0.5, 0.5); the bottom edge gives 1 *
    // -1, the top edge -1 * 1 and the sides 0, so the sum is -2. Only start and end points enter:
    // an arc counts as its chord, and a circle of two half arcs sums to 0.
    double sum = 0.0;
    for (auto const& ent : entities)
    {
        VectorEnt const& s = ent->StartPt();
        VectorEnt const& e = ent->EndPt();
        double const x1 = s.x - c.x, y1 = s.y - c.y;
        double const x2 = e.x - c.x, y2 = e.y - c.y;
        sum += (x2 - x1) * (y1 + y2);
    }
    return sum;
}
} // namespace

ProfileDirection Profile::GetDirection() const
{
    if (m_direction)
        return *m_direction;
    ProfileDirection dir = ProfileDirection::Undetermined;
    if (!m_entities.empty())
    {
        // Measuring from the centre keeps the products small for a chain far from the origin,
        // where large coordinates would cost the sum its precision.
        double const sum = TurningSum(m_entities, (MinPt() + MaxPt()) * 0.5);
        if (sum > 0.0)
            dir = ProfileDirection::Clockwise;
        else if (sum < 0.0)
            dir = ProfileDirection::CounterClockwise;
    }
    m_direction = dir;
    return dir;
}

ProfileDirection Profile::GetDirection(double tol) const
{
    if (m_direction)
        return *m_direction;
    ProfileDirection dir = ProfileDirection::Undetermined;
    if (!m_entities.empty())
    {
        double const sum = TurningSum(m_entities, (MinPt() + MaxPt()) * 0.5);
        // The tolerance is held against twice the area: the unit square's -2 is still Undetermined
        // with a tol of 2.
        if (sum > tol)
            dir = ProfileDirection::Clockwise;
        else if (sum < -tol)
            dir = ProfileDirection::CounterClockwise;
    }
    m_direction = dir;
    return dir;
}

void Profile::SetDirection(ProfileDirection wanted)
{
    if (wanted != ProfileDirection::Clockwise && wanted != ProfileDirection::CounterClockwise)
        return;
    // A chain of undetermined direction is left as it is, since reversing it would not settle the
    // matter.
    ProfileDirection const dir = GetDirection();
    if ((dir == ProfileDirection::Clockwise || dir == ProfileDirection::CounterClockwise) && dir != wanted)
        Reverse();
}

bool Profile::Reverse()
{
    if (m_entities.empty())
        return true;
    // Copies, not references: the entities these points belong to are about to be turned round.
    VectorEnt const s0 = m_entities.front()->StartPt();
    VectorEnt const e0 = m_entities.back()->EndPt();
    std::reverse(m_entities.begin(), m_entities.end());
    for (auto const& ent : m_entities)
        ent->Reverse();
    // The order and each entity are both reversed, so the same joints meet again; gaps, length and
    // extents stay valid and a known direction merely flips.
    if (m_direction == ProfileDirection::Clockwise)
        m_direction = ProfileDirection::CounterClockwise;
    else if (m_direction == ProfileDirection::CounterClockwise)
        m_direction = ProfileDirection::Clockwise;
    return m_entities.back()->EndPt().DistanceSquared(s0) < TivuNum::PointTolSquared &&
           m_entities.front()->StartPt().DistanceSquared(e0) < TivuNum::PointTolSquared;
}

// Moves the entities in place, so other profiles that share them see the move too, though their
// cached values are not dropped here.
bool Profile::Translate(VectorEnt const& offset)
{
    for (auto const& ent : m_entities)
    {
        if (ent)
            ent->Translate(offset);
    }
    InvalidateCache();
    return true;
}

bool Profile::RotateXY(double angle, VectorEnt const& centre)
{
    for (auto const& ent : m_entities)
    {
        if (ent)
            ent->RotateXY(angle, centre);
    }
    InvalidateCache();
    return true;
}

bool Profile::Round(int digits)
{
    for (auto const& ent : m_entities)
    {
        if (ent)
            ent->Round(digits);
    }
    InvalidateCache();
    return true;
}

// Picks the highest start point and, among equally high ones, the one furthest right, both by
// exact comparison: of (0,0), (2,0), (2,1), (0,1) it is the third. ShiftStart then leaves an open
// chain as it was.
void Profile::ShiftStartToTopRightMost()
{
    if (m_entities.empty())
        return;
    VectorEnt best = m_entities.front()->StartPt();
    int64_t bestIndex = 0;
    for (std::size_t i = 1; i < m_entities.size(); ++i)
    {
        VectorEnt const& p = m_entities[i]->StartPt();
        if (p.y > best.y || (p.y == best.y && p.x > best.x))
        {
            best = p;
            bestIndex = static_cast<int64_t>(i);
        }
    }
    if (bestIndex > 0)
        ShiftStart(bestIndex);
}

// Moves each start onto the end before it, the opposite of Close, which moves ends. The joint from
// last to first is joined only where it is already within 1e-5, so an open chain stays open.
void Profile::ConnectEntityEnds()
{
    if (m_entities.size() < 2)
        return;
    for (std::size_t i = 1; i < m_entities.size(); ++i)
    {
        VectorEnt const end = m_entities[i - 1]->EndPt();
        m_entities[i]->SetStartPt(end);
    }
    VectorEnt const last = m_entities.back()->EndPt();
    if (m_entities.front()->StartPt().Distance(last) < 1e-5)
        m_entities.front()->SetStartPt(last);
    InvalidateCache();
}

// Works like Close, except that a single entity of any kind but a line is accepted and that inner
// joints are left alone up to a distance of 1e-5.
int Profile::CloseEntityGaps()
{
    std::size_t const n = m_entities.size();
    if (n == 0)
        return 0;
    if (n == 1)
    {
        if (m_entities.front()->Type() == EntType::Line)
            return 0;
        m_entities.front()->SetEndPt(m_entities.front()->StartPt());
        InvalidateCache();
        return 1;
    }
    if (n == 2 && m_entities[0]->Type() == EntType::Line && m_entities[1]->Type() == EntType::Line)
        return 0;
    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        VectorEnt const next = m_entities[i + 1]->StartPt();
        if (m_entities[i]->EndPt().Distance(next) > 1e-5)
            m_entities[i]->SetEndPt(next);
    }
    m_entities.back()->SetEndPt(m_entities.front()->StartPt());
    InvalidateCache();
    return 1;
}

template <class MapPoint> bool Profile::MapEntities(Profile& out, MapPoint const& map) const
{
    // Built apart from out, so a failure halfway leaves out untouched, and joining the ends below
    // cannot pull the new entities onto those already in out. Success appends to out and does not
    // replace its content.
    Profile mapped;
    for (auto const& ent : m_entities)
    {
        if (!ent)
            continue;
        if (ent->Type() == EntType::Line)
        {
            auto line = ent->Clone();
            line->SetStartPt(map(ent->StartPt()));
            line->SetEndPt(map(ent->EndPt()));
            mapped.Add(std::move(line));
        }
        else if (ent->Type() == EntType::Arc)
        {
            // An arc seen from another view need not be an arc any more, so its chord points are
            // mapped instead: three points give two lines. Kinds other than lines and arcs make
            // the whole mapping fail.
            PointList points;
            if (!static_cast<ArcEnt const&>(*ent).Linearise(0.05, points) || points.Size() == 0)
                return false;
            auto const& p = points.Points();
            for (std::size_t i = 1; i < p.size(); ++i)
                mapped.Add(LineEnt(map(p[i - 1]), map(p[i]), 10, 1));
        }
        else
        {
            return false;
        }
    }
    // Add may have turned away pieces that were too short; this closes the holes they leave.
    mapped.ConnectEntityEnds();
    out.m_entities.insert(out.m_entities.end(), mapped.m_entities.begin(), mapped.m_entities.end());
    out.InvalidateCache();
    return !out.m_entities.empty();
}

bool Profile::MapToView(Profile& out, Matrix3 const& view, VectorEnt const& origin) const
{
    return MapEntities(out, [&](VectorEnt const& p) { return p.MapToView(view, origin); });
}

bool Profile::MapFromView(Profile& out, Matrix3 const& view, VectorEnt const& origin) const
{
    return MapEntities(out, [&](VectorEnt const& p) { return p.MapFromView(view, origin); });
}

bool Profile::MapBetweenViews(Matrix3 const& view1, VectorEnt const& origin1, Matrix3 const& view2,
                              VectorEnt const& origin2, Profile& out) const
{
    return MapEntities(out,
                       [&](VectorEnt const& p) { return p.MapBetweenViews(view1, origin1, view2, origin2); });
}

// Neighbours share their joint, so after the first entity each adds just what follows its start:
// three lines give four points, and a closed square gives five, the last repeating the first. A
// gap between entities is thereby bridged by a straight step.
int Profile::ToPointList(double chordTol, PointList& out) const
{
    out.Clear();
    if (m_entities.empty())
        return 0;
    PointList arcPoints;
    for (auto const& ent : m_entities)
    {
        if (!ent)
            continue;
        if (ent->Type() == EntType::Arc)
        {
            static_cast<ArcEnt const&>(*ent).Linearise(chordTol, arcPoints);
            if (arcPoints.Size() < 2)
                continue;
            auto const& p = arcPoints.Points();
            auto first = out.Size() > 0 ? p.begin() + 1 : p.begin();
            out.Points().insert(out.Points().end(), first, p.end());
        }
        else
        {
            if (out.Size() == 0)
                out.Add(ent->StartPt());
            out.Add(ent->EndPt());
        }
    }
    return 1;
}

double Profile::GetXYArea(double chordTol) const
{
    // Closing moves entity ends, so it is done on a clone with entities of its own. Two lines,
    // which Close refuses, still have an area because SignedArea adds the closing edge: (0,0),
    // (4,0), (4,3) gives 6.
    std::shared_ptr<Profile> closed = Clone();
    closed->Close();
    PointList points;
    double area = 0.0;
    if (closed->ToPointList(chordTol, points) == 1 && points.Size() > 0)
        area = std::fabs(points.SignedArea());
    m_xyArea = area;
    return area;
}

ClipperLib::Paths Profile::ToClipperPaths() const
{
    ClipperLib::Paths paths;
    if (m_entities.empty())
        return paths;
    ClipperLib::Path current;
    // Most profiles are one run of lines: one point per entity and the start.
    current.reserve(m_entities.size() + 1);
    VectorEnt last = m_entities.front()->StartPt();
    current.push_back(ToIntPoint(last));
    PointList arcPoints;
    for (auto const& ent : m_entities)
    {
        if (!ent)
            continue;
        VectorEnt const& start = ent->StartPt();
        // A start that differs from the previous end in any bit begins a new path, so even a gap
        // far below the closure tolerance splits the profile in two.
        if (!SamePoint(start, last))
        {
            paths.push_back(std::move(current));
            current = ClipperLib::Path();
            current.push_back(ToIntPoint(start));
            last = start;
        }
        if (ent->Type() == EntType::Line)
        {
            last = ent->EndPt();
            current.push_back(ToIntPoint(last));
        }
        else if (ent->Type() == EntType::Arc)
        {
            static_cast<ArcEnt const&>(*ent).Linearise(0.001, arcPoints);
            for (VectorEnt const& p : arcPoints)
                current.push_back(ToIntPoint(p));
            // Taken from the entity and not from the last chord point, because the next start is
            // compared with it for exact equality.
            last = ent->EndPt();
        }
    }
    paths.push_back(std::move(current));
    return paths;
}

// Gives the first unbroken run only; what follows a break in the chain is left out.
ClipperLib::Path Profile::ToClipperPath() const
{
    ClipperLib::Paths paths = ToClipperPaths();
    if (paths.empty())
        return ClipperLib::Path();
    return std::move(paths.front());
}

bool Profile::FromClipperPath(ClipperLib::Path path, double z, bool closed)
{
    Clear();
    m_entities.reserve(path.size());
    // Written as i + 1 < size because size - 1 would wrap round for an empty path.
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
        Add(LineEnt(FromIntPoint(path[i], z), FromIntPoint(path[i + 1], z), MadeEntityColor,
                    MadeEntityLevel));
    if (closed && !path.empty())
    {
        // Clipper's closed paths do not repeat their first point: a square comes as four points,
        // the loop makes three lines and this adds the fourth. A path that does repeat it is
        // closed already and gets no extra line.
        if (m_entities.size() < 2 || !GapCloses(MaxGap(true)))
            Add(LineEnt(FromIntPoint(path.back(), z), FromIntPoint(path.front(), z), MadeEntityColor,
                        MadeEntityLevel));
        // A gap can pass as closed, or its line be turned away by Add, and still exceed the point
        // tolerance; the last end is then moved onto the start.
        if (!m_entities.empty() && !(m_entities.front()->StartPt().DistanceSquared(
                                         m_entities.back()->EndPt()) < TivuNum::PointTolSquared))
        {
            VectorEnt const start = m_entities.front()->StartPt();
            m_entities.back()->SetEndPt(start);
            InvalidateCache();
        }
    }
    return !m_entities.empty();
}

void Profile::Linearise(double chordTol)
{
    Profile r;
    auto coincide = [](VectorEnt const& a, VectorEnt const& b)
    { return a.DistanceSquared(b) < TivuNum::PointTolSquared; };
    std::vector<std::shared_ptr<ProfileEnt>> chords;
    PointList points;
    for (auto const& ent : m_entities)
    {
        if (!ent)
            continue;
        if (ent->Type() == EntType::Arc)
        {
            auto& arc = static_cast<ArcEnt&>(*ent);
            VectorEnt const start = arc.StartPt();
            VectorEnt const end = arc.EndPt();
            // The vector is reused from arc to arc, so after a failure it is emptied. The arc then
            // shrinks to the one line added after the loop, provided the chain has begun.
            if (!arc.LineariseToLines(chordTol, chords, false, false))
                chords.clear();
            for (auto& chord : chords)
            {
                // Only for an arc that opens the chain: a first chord that starts elsewhere gets a
                // lead-in line, so that the chain still begins at the arc's start.
                if (r.m_entities.empty() && !coincide(chord->StartPt(), start))
                    r.Add(LineEnt(start, chord->StartPt(), MadeEntityColor, MadeEntityLevel));
                r.Add(std::move(chord));
            }
            if (!r.m_entities.empty() && !coincide(r.EndPt(), end))
                r.Add(LineEnt(r.EndPt(), end, MadeEntityColor, MadeEntityLevel));
        }
        else if (ent->Type() == EntType::Ellipse)
        {
            auto const& ellipse = static_cast<EllipseEnt const&>(*ent);
            if (!ellipse.Linearise(chordTol, points))
                points.Clear();
            for (VectorEnt const& p : points)
            {
                // Only the ellipse's own start is skipped; a later point on the current end still makes its line.
                if (r.m_entities.empty())
                {
                    // While the chain is empty, a point on the ellipse's start adds nothing; the
                    // next point then makes the line from that start, and later ones continue from
                    // the chain's end.
                    if (!coincide(p, ellipse.StartPt()))
                        r.Add(LineEnt(ellipse.StartPt(), p, MadeEntityColor, MadeEntityLevel));
                }
                else
                {
                    r.Add(LineEnt(r.EndPt(), p, MadeEntityColor, MadeEntityLevel));
                }
            }
            if (points.Size() == 0 && !r.m_entities.empty())
                r.Add(LineEnt(r.EndPt(), ellipse.EndPt(), MadeEntityColor, MadeEntityLevel));
        }
        else
        {
            // The entity goes in as it is and is now held by both chains, so closing r below can
            // move its end in this profile too.
            r.Add(ent);
        }
    }
    // A profile that was closed has to stay closed. After the repair the chain is turned so that
    // it begins at the start point nearest to the old one.
    if (IsClosed(1e-5) && !(r.m_entities.size() >= 2 && GapCloses(r.MaxGap(true))))
    {
        r.Close();
        VectorEnt const start = StartPt();
        double best = kMaxDouble;
        int64_t bestIndex = 0;
        for (std::size_t i = 0; i < r.m_entities.size(); ++i)
        {
            double const d2 = r.m_entities[i]->StartPt().DistanceSquared(start);
            if (d2 < best)
            {
                best = d2;
                bestIndex = static_cast<int64_t>(i);
            }
        }
        r.RotateToFront(bestIndex);
    }
    // With fewer entities than before, some entity gave no piece at all; the result is then
    // dropped and the profile keeps its own chain.
    if (r.Size() >= Size())
        *this = r;
    // Needed even when r was dropped, since closing r may have moved entities this profile shares
    // with it.
    InvalidateCache();
}
