#pragma once
// The parameters of the boundary strategy: how many concentric passes, their order and direction, and which
// boundaries of a layer get them; with the smoothing and start/stop overlap settings of its mix-ins.
#include "Baskel/Features/SmoothableParams.h"
#include "Baskel/Features/StartStopOverlapAdjustableParams.h"
#include "Baskel/Strategies/ToolpathParams.h"
#include "Tivu/Profile.h"

#include <atomic>

class BASKEL_EXPORT BoundaryToolpathParams : public ToolpathParams,
                                             public SmoothableParams,
                                             public StartStopOverlapAdjustableParams
{
public:
    static std::wstring const className;

    BoundaryToolpathParams(bool metric, ControllerParams const& controller);
    BoundaryToolpathParams(BoundaryToolpathParams const&) = default;
    // Copies the bead count alone, and only a count that is not negative; every other setting stays.
    void operator=(BoundaryToolpathParams const& other);
    ~BoundaryToolpathParams() override;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    int const& NumBeads() const { return numBeads; }
    // Refuses a negative count.
    bool SetNumBeads(int n);
    // What the last pass computation made; written through const access by the strategies, which may run
    // on several layers at once.
    int NumBeadsPerformed() const
    {
        return std::atomic_ref<int>(numBeadsPerformed).load(std::memory_order_relaxed);
    }
    void SetNumBeadsPerformed(int n) const
    {
        std::atomic_ref<int>(numBeadsPerformed).store(n, std::memory_order_relaxed);
    }
    bool InsideOutPasses() const { return insideOutPasses; }
    void SetInsideOutPasses(bool on) { insideOutPasses = on; }
    bool OrderByDepth() const { return orderByDepth; }
    void SetOrderByDepth(bool on) { orderByDepth = on; }
    bool DoInnerPassesFirst() const { return doInnerPassesFirst; }
    void SetDoInnerPassesFirst(bool on) { doInnerPassesFirst = on; }
    bool MakePassesSameDirection() const { return makePassesSameDirection; }
    void SetMakePassesSameDirection(bool on) { makePassesSameDirection = on; }
    ProfileDirection Direction() const { return direction; }
    void SetDirection(ProfileDirection d) { direction = d; }
    InnerOuterBoundaryType InnerOuterBoundaryPasses() const { return innerOuterBoundaryPasses; }
    // Neither boundary switches the strategy off; any other choice switches it on.
    void SetInnerOuterBoundaryPasses(bool inner, bool outer);

protected:
    bool makePassesSameDirection = false;
    ProfileDirection direction = ProfileDirection::CounterClockwise;
    int numBeads = 1;
    mutable int numBeadsPerformed = 0;
    bool insideOutPasses = false;
    bool orderByDepth = false;
    InnerOuterBoundaryType innerOuterBoundaryPasses;
    bool doInnerPassesFirst = false;
};
