#pragma once
// The geometry of one layer: its plane, its height and the ordered seed geometries with their strategies.
// The engines fill and reorder it and finally ask it for the layer's instructions. Copies share the seed
// geometries; Clone copies them deeply.
#include "Baskel/BaskelExport.h"
#include "Baskel/Toolpath/ToolpathType.h"
#include "Tivu/ProfileList.h"
#include "Tivu/VectorEnt.h"

#include <memory>
#include <vector>

class SeedGeometry;
class TpLayer;

class BASKEL_EXPORT LayerGeometry
{
public:
    using Matrix3 = mathkit::Matrix<3, 3, double>;
    using SeedGeometries = std::vector<std::shared_ptr<SeedGeometry>>;
    using Geometries = std::vector<std::shared_ptr<ProfileList>>;

    LayerGeometry();
    LayerGeometry(LayerGeometry const&);
    LayerGeometry& operator=(LayerGeometry const&);
    ~LayerGeometry();

    LayerGeometry Clone() const;

    // Only a seed geometry with toolpath geometry is taken.
    void AddSeedGeometry(std::shared_ptr<SeedGeometry> seed);
    // Moves (or inserts) the seed geometry to the position; a position beyond the list appends.
    void PlaceGeometryInPosition(std::shared_ptr<SeedGeometry> seed, int position);
    void ReverseOrderOfGeometry();
    SeedGeometries GetSeedGeometries() const { return m_seedGeometries; }
    Geometries GetToolpathGeometry() const;
    Geometries GetToolpathGeometry(ToolpathType type) const;
    // Moves the seed geometries, not the layer's own plane or height; a move shorter than 1e-8 is ignored.
    void TranslateSeedGeometry(VectorEnt v);

    Matrix3 const& GetSlicePlane() const { return m_slicePlane; }
    void SetSlicePlane(Matrix3 const& m);
    VectorEnt const& GetSlicePlaneOrigin() const { return m_slicePlaneOrigin; }
    // A change below 1e-5 is ignored.
    void SetSlicePlaneOrigin(VectorEnt const& o);
    double GetZHeight() const { return m_zHeight; }
    // A change below 1e-8 is ignored; moveSeedGeometries lifts the seed geometries by the change.
    void SetZHeight(double z, bool moveSeedGeometries);

    // One TpLayer of the sections of every seed geometry in order; the layer index does not change the
    // result.
    std::shared_ptr<TpLayer> GetToolpathInstructions(int layerIndex) const;

private:
    Matrix3 m_slicePlane;
    VectorEnt m_slicePlaneOrigin;
    double m_zHeight = 0.0;
    SeedGeometries m_seedGeometries;
};
