#pragma once
// How a mesh is sliced into layers: which heights, the tolerances of slicing and stitching, the facet edge
// length limits, the closing of radially symmetric contours, and the bead sizes the operation's toolpaths may
// use.
#include "Baskel/Params/BeadParams.h"

#include <vector>

class BASKEL_EXPORT SlicerParams : public IXMLSavable
{
public:
    static std::wstring const className;

    SlicerParams(bool slicingSolids, bool metric);

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    double MinZ() const { return minZ; }
    double MaxZ() const { return maxZ; }
    double SurfaceTolerance() const { return surfaceTolerance; }
    double STLStitchingGap() const { return stlStitchingGap; }
    // The stored limit when above 0, else the smallest allowed one.
    double MaxEdgeLength() const { return maxEdgeLength > 0.0 ? maxEdgeLength : minMaxEdgeLength; }
    double MinMaxEdgeLength() const { return minMaxEdgeLength; }
    double MaxMaxEdgeLength() const { return maxMaxEdgeLength; }
    double MaxGapToCloseRadiallySymmContours() const { return maxGapToCloseRadialContours; }

    // Each stores only a value within its limit and answers whether it did.
    bool SetMinZ(double z);                              // at most the maximum Z
    bool SetMaxZ(double z);                              // at least the minimum Z
    bool SetSurfaceTolerance(double tolerance);          // above 0
    bool SetSTLStitchingGap(double gap);                 // at least 1e-8
    bool SetMaxEdgeLength(double length);                // above 0
    bool SetMaxGapToCloseRadiallySymmContours(double g); // above 0

    // The beads belong to the toolpath settings of the same engine parameters.
    void AddBeadParam(BeadParams const* bead) { beads.push_back(bead); }
    // 0 without beads.
    double GetSmallestBeadWidth() const;

    // Read and written directly by the operation driver and the property pages.
    bool unionForStock = false;
    bool slicingSolids;
    bool sliceWholePart = true;
    bool sliceRelativeToPartOrigin = false;
    bool expectCirclesAboutZ = false;
    bool deleteLinesExceedingLengthLimit = false;
    bool attemptCloseRadialContours = false;

protected:
    double minZ = 0.0;
    double maxZ = 1.0;
    double surfaceTolerance;
    double stlStitchingGap = 0.0;
    double maxEdgeLength;
    double minMaxEdgeLength = 0.01;
    double maxMaxEdgeLength;
    double maxGapToCloseRadialContours;
    std::vector<BeadParams const*> beads;
};
