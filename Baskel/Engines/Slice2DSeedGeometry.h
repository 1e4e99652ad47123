#pragma once
// The seed of one raft layer: the regions of that layer in the raft builder's order. The raft strategies read
// the regions through a type test of the seed they are given; the seed itself keeps no coverage of its own.
#include "Baskel/BaskelExport.h"
#include "Baskel/Strategies/SeedGeometry.h"
#include "Tivu/Surface.h"

#include <memory>
#include <vector>

class BASKEL_EXPORT Slice2DSeedGeometry : public SeedGeometry
{
public:
    // The height is the start of the first entity of the first region's outer profile, 0 without one.
    explicit Slice2DSeedGeometry(std::vector<Surface> const& surfaces);
    Slice2DSeedGeometry(Slice2DSeedGeometry const& other);
    Slice2DSeedGeometry& operator=(Slice2DSeedGeometry const& other);
    ~Slice2DSeedGeometry() override;

    bool AddToolpathStrategy(std::shared_ptr<Toolpath> strategy) override;
    // Moves the strategies and the height; the regions stay where they are.
    void Translate(VectorEnt const& v) override;
    std::shared_ptr<SeedGeometry> Clone() const override;

    std::vector<Surface> const& GetSliceSurfaces() const { return m_sliceSurfaces; }

protected:
    std::vector<Surface> m_sliceSurfaces;
};
