#pragma once
// The seed of one contour of a rotary layer: the contour that the helix and ring passes follow.
#include "Baskel/BaskelExport.h"
#include "Baskel/Strategies/SeedGeometry.h"
#include "Tivu/Profile.h"

#include <memory>

class BASKEL_EXPORT ContourSeedGeometry : public SeedGeometry
{
public:
    // Shares the contour's entities; the height is the start of its first entity, 0 without one.
    explicit ContourSeedGeometry(Profile const& contour);
    // The contour's entities stay shared with the source.
    ContourSeedGeometry(ContourSeedGeometry const& other);
    ContourSeedGeometry& operator=(ContourSeedGeometry const& other);
    ~ContourSeedGeometry() override;

    // Moves the strategies, the height and the contour.
    void Translate(VectorEnt const& v) override;
    std::shared_ptr<SeedGeometry> Clone() const override;

    Profile const& GetContour() const { return m_contour; }
    Profile& GetContour() { return m_contour; }

protected:
    Profile m_contour;
};
