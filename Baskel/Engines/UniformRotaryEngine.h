#pragma once
// The engine of parts of revolution built on a rotary axis. Its input is one slice: the half cross-section of
// the part in a plane through the axis (x along the axis, y the distance from it). Deposition passes are
// lines of constant radius that fill the body, from the inner radius outward or, for deposition inside a
// bore, from the outside inward; surface passes follow the outer (or inner) surface line at growing offsets.
// Every profile of a pass becomes a contour seed with one strategy, every pass one layer. The strategies come
// from the factories of a derived engine.
#include "Baskel/BaskelExport.h"
#include "Baskel/Engines/ToolpathEngine.h"
#include "Baskel/Params/UniformRotaryEngineParams.h"

#include <memory>
#include <vector>

class Toolpath;

class BASKEL_EXPORT UniformRotaryEngine : public ToolpathEngine
{
public:
    UniformRotaryEngine(UniformRotaryEngineParams& params, Slice const& slice,
                        std::vector<ProfileList> const& containment, int operationId);
    UniformRotaryEngine(UniformRotaryEngine const&) = default;
    ~UniformRotaryEngine() override;

    ToolpathStrategy Strategy() override;
    // Rebuilds the layer geometries of the deposition passes, then of the surface passes.
    bool MakeToolpathGeometry() override;
    // Profiles inside another shrink by the inner offset, the others grow by the outer offset.
    void AddStockOffset(ProfileList& list, double outerOffset, double innerOffset) override;
    LayerList GenerateToolpathInstructions() override;
    bool IsEmpty() override;
    bool IsRotaryOperation() override;
    uint64_t NumLayers() const override;

    virtual std::shared_ptr<Toolpath> CreateDepositionToolpath() = 0;
    virtual std::shared_ptr<Toolpath> CreateSurfaceToolpath() = 0;

    Slice const& GetSlice() const { return m_slice; }
    // The inner radius of the last run: the settings' one, raised to the part's smallest radius plus the
    // contour offset. The settings keep the user's value.
    double EffectiveInnerRadius() const { return m_innerRadius; }

protected:
    void LinkToolpaths() override;

    // The contours cut to the axial limits and the radii.
    ProfileList GetClippedContour(ProfileList& contours);
    // Closes the open surface passes of box against the axis (or the outer limit inside a bore).
    void MakeBoundingBoxForFillPasses(ProfileList& box, ProfileList const& partSection);
    // Of a closed cross-section keep the side from the smallest to the largest x (Outer) or back (Inner).
    void RemoveOuterContour(Profile& profile);
    void RemoveInnerContour(Profile& profile);
    // Drops the line on the inner radius and the lines square to the axis at both ends.
    void RemoveInnerAndEndLines(ProfileList& list);
    void CreateIDDepositionSlices(ProfileList const& region, std::vector<ProfileList>* out);
    void CreateODDepositionSlices(ProfileList const& region, std::vector<ProfileList>* out);
    void CreateSurfaceSlices(ProfileList const& profiles, std::vector<ProfileList>* out,
                             ProfileList const& partSection);

    Slice m_slice;
    UniformRotaryEngineParams& m_rotaryParams;
    double m_innerRadius;

private:
    ProfileList CreateFillLimits(ProfileList const& partSection, std::vector<ProfileList> surfacePasses);
    // One layer geometry of the pass's profiles, each a contour seed of one strategy; none when no seed kept
    // toolpath geometry.
    void AddPassLayer(ProfileList const& pass, bool deposition, bool& flip);
};
