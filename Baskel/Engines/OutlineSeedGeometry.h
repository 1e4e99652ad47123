#pragma once
// The seed of one outline layer: the chains that the outline strategy lays its beads along.
#include "Baskel/BaskelExport.h"
#include "Baskel/Strategies/SeedGeometry.h"
#include "Tivu/Profile.h"

#include <memory>
#include <vector>

class BASKEL_EXPORT OutlineSeedGeometry : public SeedGeometry
{
public:
    // The height is the start of the first chain that has an entity, 0 without one.
    explicit OutlineSeedGeometry(std::vector<Profile> const& chains);
    // Clones the strategies and the chains' entities, so the copy can be moved and reversed on its own.
    OutlineSeedGeometry(OutlineSeedGeometry const& other);
    OutlineSeedGeometry& operator=(OutlineSeedGeometry const& other);
    ~OutlineSeedGeometry() override;

    void Translate(VectorEnt const& v) override;
    // Reverses the strategies' order, then the order of the chains (each keeps its own direction).
    void ReverseOrder() override;
    std::shared_ptr<SeedGeometry> Clone() const override;

    std::vector<Profile> const& GetProfiles() const { return m_profiles; }

protected:
    std::vector<Profile> m_profiles;
};
