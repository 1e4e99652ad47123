/*
 * Holds the chains of one outline layer as a seed whose height comes from the chains, and moves,
 * reverses and copies them in step with what the base seed keeps.
 */
#include "Baskel/Engines/OutlineSeedGeometry.h"

#include <algorithm>

OutlineSeedGeometry::OutlineSeedGeometry(std::vector<Profile> const& chains) : m_profiles(chains)
{
    // An empty first chain would give the largest double as the height.
    for (Profile const& chain : m_profiles)
    {
        if (chain.Size() > 0)
        {
            // The first chain with an entity decides: for chains of 0, 3 and 5 entities the height
            // is the start of the second, and the third is not looked at.
            m_surfaceZHeight = chain.StartPt().z;
            break;
        }
    }
}

OutlineSeedGeometry::OutlineSeedGeometry(OutlineSeedGeometry const& other) : SeedGeometry(other)
{
    m_profiles.reserve(other.m_profiles.size());
    for (Profile const& chain : other.m_profiles)
        m_profiles.push_back(*chain.Clone());
}

OutlineSeedGeometry& OutlineSeedGeometry::operator=(OutlineSeedGeometry const& other) = default;

OutlineSeedGeometry::~OutlineSeedGeometry() = default;

void OutlineSeedGeometry::Translate(VectorEnt const& v)
{
    SeedGeometry::Translate(v);
    for (Profile& chain : m_profiles)
        chain.Translate(v);
}

void OutlineSeedGeometry::ReverseOrder()
{
    SeedGeometry::ReverseOrder();
    std::reverse(m_profiles.begin(), m_profiles.end());
}

std::shared_ptr<SeedGeometry> OutlineSeedGeometry::Clone() const
{
    // Goes through the copy constructor, so the copy gets cloned chains of its own.
    return std::make_shared<OutlineSeedGeometry>(*this);
}
