/*
 * Keeps an ordered list of shared profiles and applies edits, bounds, searches and view mappings
 * to them one by one. Copying or appending a list shares its profiles, so an edit through one list
 * shows in the other; AllocateCopy and the view mappings build new profiles instead. Adding goes
 * through checks that refuse null pointers, and the loops rely on this by using entries without a
 * test of their own.
 */
#include "Tivu/ProfileList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace
{
constexpr double kListFar = std::numeric_limits<double>::max();
} // namespace

ProfileList::ProfileList(ProfileList const& other)
{
    Append(other);
}

ProfileList::ProfileList(ProfileList const* other)
{
    if (other)
        Append(*other);
}

void ProfileList::operator=(ProfileList const& other)
{
    // Emptying first would lose the profiles when a list is assigned to itself.
    if (this == &other)
        return;
    m_profiles.clear();
    Append(other);
}

ProfileList::~ProfileList() = default;

// Clones each profile so that edits to the copy leave this list alone. A null entry becomes an
// empty profile, which keeps the indices of both lists equal.
std::shared_ptr<ProfileList> ProfileList::AllocateCopy() const
{
    auto copy = std::make_shared<ProfileList>();
    copy->m_profiles.reserve(m_profiles.size());
    for (auto const& profile : m_profiles)
        copy->m_profiles.push_back(profile ? profile->Clone() : std::make_shared<Profile>());
    return copy;
}

std::shared_ptr<Profile> ProfileList::GetAt(int64_t index) const
{
    if (index < 0 || index >= Size())
        return nullptr;
    return m_profiles[static_cast<std::size_t>(index)];
}

// Throws where GetAt returns null. The reference allows the slot to be replaced, but what is
// stored must not be null, since loops such as GetEntityCount call through it directly.
std::shared_ptr<Profile>& ProfileList::operator[](int64_t index)
{
    if (index < 0 || index >= Size())
        throw std::out_of_range("invalid vector subscript");
    return m_profiles[static_cast<std::size_t>(index)];
}

std::shared_ptr<Profile> const& ProfileList::operator[](int64_t index) const
{
    if (index < 0 || index >= Size())
        throw std::out_of_range("invalid vector subscript");
    return m_profiles[static_cast<std::size_t>(index)];
}

int64_t ProfileList::GetEntityCount() const
{
    int64_t count = 0;
    for (auto const& profile : m_profiles)
        count += profile->Size();
    return count;
}

bool ProfileList::Add(std::shared_ptr<Profile> profile)
{
    if (!profile)
        return false;
    m_profiles.push_back(std::move(profile));
    return true;
}

// Stores its own copy and refuses an empty profile, whereas the pointer overload shares the object
// and accepts an empty one.
bool ProfileList::Add(Profile const& profile)
{
    if (profile.Size() == 0)
        return false;
    m_profiles.push_back(std::make_shared<Profile>(profile));
    return true;
}

// The index must name an existing entry, which the new one goes before. Index 3 in a list of 3 is
// refused, and so is 0 in an empty list: use Add for the end.
bool ProfileList::Insert(int64_t index, std::shared_ptr<Profile> profile)
{
    if (!profile || index < 0 || index >= Size())
        return false;
    m_profiles.insert(m_profiles.begin() + static_cast<std::ptrdiff_t>(index), std::move(profile));
    return true;
}

bool ProfileList::Insert(int64_t index, Profile const& profile)
{
    if (profile.Size() == 0 || index < 0 || index >= Size())
        return false;
    return Insert(index, std::make_shared<Profile>(profile));
}

bool ProfileList::Append(ProfileList const& other)
{
    if (other.m_profiles.empty())
        return false;
    // Counted before the growth, so appending a list to itself doubles it once.
    std::size_t const n = other.m_profiles.size();
    m_profiles.reserve(m_profiles.size() + n);
    bool all = true;
    // Add stands before && so that it still runs after a failure. A null entry is left out and
    // makes the result false, while the others are appended.
    for (std::size_t i = 0; i < n; ++i)
        all = Add(other.m_profiles[i]) && all;
    return all;
}

void ProfileList::Delete(int64_t index)
{
    if (index < 0 || index >= Size())
        return;
    m_profiles.erase(m_profiles.begin() + static_cast<std::ptrdiff_t>(index));
}

// Matches by address, not by geometry, and removes the first match; a profile listed twice keeps
// its later entry.
void ProfileList::Remove(std::shared_ptr<Profile> const& profile)
{
    if (!profile)
        return;
    auto it = std::find(m_profiles.begin(), m_profiles.end(), profile);
    if (it != m_profiles.end())
        m_profiles.erase(it);
}

void ProfileList::RemoveAll()
{
    m_profiles.clear();
}

// Stops at the first profile that gives up the entity, so one shared with a later profile stays
// there. A profile emptied by this keeps its place in the list.
void ProfileList::DeleteEntity(std::shared_ptr<ProfileEnt> const& ent)
{
    for (auto const& profile : m_profiles)
    {
        if (profile->Remove(ent))
            return;
    }
}

void ProfileList::Reverse(bool reverseProfiles)
{
    std::reverse(m_profiles.begin(), m_profiles.end());
    if (reverseProfiles)
        ReverseDirections();
}

void ProfileList::ReverseDirections()
{
    for (auto const& profile : m_profiles)
        profile->Reverse();
}

void ProfileList::SetColor(int color)
{
    for (auto const& profile : m_profiles)
        profile->SetColor(color);
}

// Works once per entry, not once per profile: after a list is appended to itself, an offset of 5
// moves each profile by 10. The other in-place edits repeat in the same way.
void ProfileList::Translate(VectorEnt const& offset)
{
    for (auto const& profile : m_profiles)
        profile->Translate(offset);
}

void ProfileList::RotateXY(double angle, VectorEnt const& centre)
{
    for (auto const& profile : m_profiles)
        profile->RotateXY(angle, centre);
}

void ProfileList::Round(int digits)
{
    for (auto const& profile : m_profiles)
        profile->Round(digits);
}

void ProfileList::SetZHeight(double z)
{
    for (auto const& profile : m_profiles)
    {
        for (auto const& ent : profile->Entities())
            ent->SetZHeight(z);
        // The heights were set on the entities directly, past the profile, so it must be told to
        // drop what it has cached.
        profile->InvalidateCache();
    }
}

void ProfileList::ShiftStartsToTopRightMostPt()
{
    for (auto const& profile : m_profiles)
        profile->ShiftStartToTopRightMost();
}

// An empty list gives the largest double here and its negative from XMax, so a minimum above the
// maximum marks an empty box.
double ProfileList::XMin() const
{
    double v = kListFar;
    for (auto const& profile : m_profiles)
        v = std::min(v, profile->XMin());
    return v;
}

double ProfileList::YMin() const
{
    double v = kListFar;
    for (auto const& profile : m_profiles)
        v = std::min(v, profile->YMin());
    return v;
}

double ProfileList::XMax() const
{
    double v = -kListFar;
    for (auto const& profile : m_profiles)
        v = std::max(v, profile->XMax());
    return v;
}

double ProfileList::YMax() const
{
    double v = -kListFar;
    for (auto const& profile : m_profiles)
        v = std::max(v, profile->YMax());
    return v;
}

// Finds the nearest entity within each profile by squared distance, then compares profiles by its
// root: squares of 9 and 4 make the second entity nearest, at distance 2. Ties go to the earlier
// one. Without any entity the result is false and the outputs are left untouched.
bool ProfileList::FindNearestEntity(VectorEnt const& point, int64_t& profileIndex, int64_t& entityIndex,
                                    double& parameter) const
{
    if (m_profiles.empty())
        return false;
    double best = kListFar;
    int64_t bestProfile = -1;
    int64_t bestEntity = -1;
    for (std::size_t p = 0; p < m_profiles.size(); ++p)
    {
        auto const& entities = m_profiles[p]->Entities();
        double nearest = kListFar;
        int64_t nearestIndex = -1;
        for (std::size_t e = 0; e < entities.size(); ++e)
        {
            double squared = kListFar;
            entities[e]->ClosestPoint(point, squared);
            if (squared < nearest)
            {
                nearest = squared;
                nearestIndex = static_cast<int64_t>(e);
            }
        }
        if (nearestIndex < 0)
            continue;
        double const distance = std::sqrt(nearest);
        if (distance < best)
        {
            best = distance;
            bestProfile = static_cast<int64_t>(p);
            bestEntity = nearestIndex;
        }
    }
    if (bestProfile < 0)
        return false;
    profileIndex = bestProfile;
    entityIndex = bestEntity;
    ProfileEnt const& ent =
        *m_profiles[static_cast<std::size_t>(bestProfile)]->Entities()[static_cast<std::size_t>(bestEntity)];
    double squared = 0.0;
    // The parameter belongs to the closest point on the entity, not to the given point, which may
    // lie off the curve.
    parameter = ent.ParameterOf(ent.ClosestPoint(point, squared));
    return true;
}

// Profiles that fail to map or come out empty are left out, so indices in the result can differ
// from those in this list. The other two mappings follow the same rule.
ProfileList ProfileList::MapToView(Matrix3 const& view, VectorEnt const& origin) const
{
    ProfileList mapped;
    for (auto const& profile : m_profiles)
    {
        Profile out;
        if (profile->MapToView(out, view, origin))
            mapped.Add(out);
    }
    return mapped;
}

ProfileList ProfileList::MapFromView(Matrix3 const& view, VectorEnt const& origin) const
{
    ProfileList mapped;
    for (auto const& profile : m_profiles)
    {
        Profile out;
        if (profile->MapFromView(out, view, origin))
            mapped.Add(out);
    }
    return mapped;
}

ProfileList ProfileList::MapBetweenViews(Matrix3 const& fromView, VectorEnt const& fromOrigin,
                                         Matrix3 const& toView, VectorEnt const& toOrigin) const
{
    ProfileList mapped;
    for (auto const& profile : m_profiles)
    {
        Profile out;
        if (profile->MapBetweenViews(fromView, fromOrigin, toView, toOrigin, out))
            mapped.Add(out);
    }
    return mapped;
}

std::wstring ProfileList::DebugString() const
{
    std::wstring text;
    // The printed number starts at 1, while the profile's own DebugString gets the index from 0.
    for (std::size_t i = 0; i < m_profiles.size(); ++i)
        text += std::to_wstring(i + 1) + L") " + m_profiles[i]->DebugString(static_cast<int64_t>(i)) + L"\n";
    return text;
}

std::wostream& operator<<(std::wostream& out, ProfileList const& list)
{
    return out << list.DebugString();
}
