#pragma once
// The second base of every slicing operation: turns the host geometry selected for one purpose into
// triangles, has the mesh slicer cut them into layer contours, and stamps and orders the slices for the layer
// engines. The settings, layer height, build plane and origin are held by reference into the owning
// operation, so a change there is seen by the next slicing.
#include "Baskel/Params/SlicerParams.h"
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Slicer/FacetSource.h"
#include "Slicer/STLFacet.h"
#include "Slicer/Slice.h"
#include "Slicer/SlicingNotes.h"
#include "Tivu/LineEnt.h"
#include "Tivu/VectorEnt.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class MCAMOp;
class Slicer;
class SpineGuide;

using SliceList = std::shared_ptr<std::vector<Slice>>;

// How the planar slicer is set up for one purpose.
struct PlanarSlicerSetup
{
    // Sliced at the levels of the last part slicing (every purpose but the part).
    bool atPartLevels = false;
    bool slicingSolids = false;
    double joinTolerance = 0.0;
    // A layer height this small saves the model and contour pictures for inspection.
    bool savePictures = false;
};

class DRAVINGENERIC_EXPORT Sliceable
{
public:
    using Matrix3 = VectorEnt::Matrix3;

    Sliceable(SlicerParams& settings, bool metric, double const& layerHeight, Matrix3 const& buildPlane,
              VectorEnt const& origin);
    Sliceable(Sliceable const&) = default;
    Sliceable& operator=(Sliceable const&) = delete;
    virtual ~Sliceable() = 0;

    // Spine-guided slicing: one plane per station a layer height apart along the operation's spine-guide
    // chain; never null.
    virtual SliceList SliceOperationGeo(MCAMOp& op, SpineGuide const& spine, GeometryPurpose purpose,
                                        bool useFile);
    // Planar slicing of the purpose's geometry; never null. Empty when PartWorkAccepted refused the part.
    virtual SliceList SliceOperationGeo(MCAMOp& op, GeometryPurpose purpose, bool useFile);
    // Whether the work the part's facets would make is within the operation's limits, judged before the
    // slicing; a refusal says why itself. Every part is taken unless an operation judges otherwise.
    virtual bool PartWorkAccepted(FacetSource const& /*facets*/) { return true; }
    // Radial slicing of the part into coaxial shells, contours cut at the seam joined again; never null.
    virtual SliceList SliceThePartRadially(MCAMOp& op, bool useFile);
    // Runs the planar slicer over the file, or over the facets when given, which it takes (they are left
    // empty).
    virtual SliceList SliceTheModel(std::wstring const& stlPath, SlicerParams const& settings,
                                    GeometryPurpose purpose, std::vector<STLFacet>* facets);
    // The same over facets read where they are held, a run at a time as the slicer needs them.
    virtual SliceList SliceTheModel(FacetSource const& facets, SlicerParams const& settings,
                                    GeometryPurpose purpose);
    virtual SliceList SliceTheModelRadially(std::wstring const& stlPath, SlicerParams const& settings,
                                            std::vector<STLFacet>* facets);
    // Display hooks for subclasses.
    virtual void ShowSlicedLayers(SliceList const&) {}
    virtual void ShowSlicedLayer(Slice const&, Matrix3, VectorEnt) {}

    static PlanarSlicerSetup PlanarSetupFor(SlicerParams const& settings, GeometryPurpose purpose, bool metric,
                                            double layerHeight);
    // "<data folder>Orvex/Temp/<word>1.stl", the word chosen by the purpose.
    static std::wstring StlPathFor(GeometryPurpose purpose);
    // Binary STL: 80 zero bytes, the count, 50 bytes a facet; false when the file cannot be written.
    static bool WriteBinaryStl(std::filesystem::path const& path, std::vector<STLFacet> const& facets);
    // Puts slices into canonical order: closed contours start at their highest, rightmost point and run
    // clockwise, open ones run left to right (else bottom to top); profiles sorted by their lowest point.
    static void OrganizeRawSlices(SliceList const& slices);

    // One shell of radial slicing: simplifies its contours, joins open pieces whose ends lie at one axial
    // position a circumference apart (continuing whichever ends were paired) and makes one closed contour of
    // exactly two contours that each wind once around the axis.
    static void JoinRadialSeams(Slice& shell, double beadWidth, double seamTolerance);

    // A slicing station of the spine: position, unit tangent, unit up vector.
    struct SpineStation
    {
        VectorEnt position;
        VectorEnt tangent;
        VectorEnt up;
    };
    // The guide vector turned with the rotation that takes the start direction onto the tangent, made a unit
    // vector (a zero vector stays zero).
    static VectorEnt SpineUpVector(VectorEnt const& startDirection, VectorEnt const& tangent,
                                   VectorEnt const& guide);

    std::vector<double> const& PartLevels() const { return partLevels; }
    // What the last planar slicing of the part mended or could not (Slicer::Notes).
    SlicingNotes const& PartNotes() const { return partNotes; }
    bool SliceRelativeToPartOrigin() const { return sliceRelativeToPartOrigin; }
    void SetSliceRelativeToPartOrigin(bool relative) { sliceRelativeToPartOrigin = relative; }

protected:
    // The triangles of the purpose's geometry, appended to `facets`; with writeFile also the STL file. The
    // path, empty when the file could not be written.
    std::wstring GenerateOperationSTL(MCAMOp& op, SlicerParams const& settings, GeometryPurpose purpose,
                                      std::vector<STLFacet>* facets, bool writeFile, bool useHostWriter);
    // The triangles GenerateOperationSTL would append without a file, gathered with the same host calls in
    // the same order but read where they are held: a mesh's corners in place, a tessellation as the host
    // made it. It lives no longer than the host keeps the meshes unchanged.
    std::unique_ptr<FacetSource> GatherOperationFacets(MCAMOp& op, SlicerParams const& settings,
                                                       GeometryPurpose purpose);
    static void stlPointsToFacets(std::vector<int>& indices, std::vector<std::array<double, 3>>& points,
                                  std::vector<STLFacet>* facets);
    // The facet of the triangle, its unit normal from the corners' order (zero for a degenerate one).
    static STLFacet FacetOf(double const (&p0)[3], double const (&p1)[3], double const (&p2)[3]);
    static void AppendFacet(double const (&p0)[3], double const (&p1)[3], double const (&p2)[3],
                            std::vector<STLFacet>& facets);

private:
    // The steps of GenerateOperationSTL. One entity's triangles: a mesh's own, read in place, or a
    // tessellation.
    struct StlSource;
    // Every source's triangles in order, read from the sources.
    class GatheredFacets;
    // The sources' facets in order, in one allocation sized before the first is written.
    static void AppendStlSources(std::vector<StlSource>& sources, std::vector<STLFacet>& facets);
    // The selection road: the stored and selected solids, meshes and surfaces, each appended once read.
    static void AppendSelectedFacets(double tolerance, std::vector<STLFacet>& facets);
    // The same entities, each kept as read.
    static std::vector<StlSource> SelectedStlSources(double tolerance);
    // A slicer set up for the purpose, and the layers it made.
    std::unique_ptr<Slicer> PlanarSlicerFor(SlicerParams const& settings, GeometryPurpose purpose) const;
    SliceList LayersOf(Slicer& slicer, SlicerParams const& settings, GeometryPurpose purpose) const;
    // The operation's road: its entities, and the solids and faces of its solid tags, tessellated.
    static std::vector<StlSource> OperationStlSources();

protected:
    bool metric;
    SlicerParams& slicerParams;
    double const& layerHeight;
    Matrix3 const& buildPlane;
    VectorEnt const& origin;
    std::vector<LineEnt> radialFacetLines;
    std::vector<double> partLevels;
    SlicingNotes partNotes;
    bool m_flagA = true;
    bool m_flagB = false;
    bool sliceRelativeToPartOrigin = false;
};
