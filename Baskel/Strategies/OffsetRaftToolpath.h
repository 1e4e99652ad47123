#pragma once
// The offset raft: the regions of a slice grown outward by a number of bead steps, merged, and filled with
// concentric passes by a boundary toolpath that the deriving strategy supplies. The boundary toolpath's bead
// paths and section are handed on as this toolpath's own.
#include "Baskel/Strategies/BoundaryToolpath.h"
#include "Baskel/Strategies/OffsetRaftToolpathParams.h"
#include "Baskel/Strategies/Toolpath.h"

#include <memory>

class BASKEL_EXPORT OffsetRaftToolpath : public Toolpath
{
public:
    OffsetRaftToolpath(OffsetRaftToolpathParams const& params, double storedValue1, double storedValue2,
                       bool reverseOrder, bool reverseDirection);
    // The boundary toolpath is duplicated by its Clone.
    OffsetRaftToolpath(OffsetRaftToolpath const& other);
    ~OffsetRaftToolpath() override;

    // Only once: a toolpath that has bead paths keeps them.
    void MakeBeadPaths(SeedGeometry const& seed) override;
    // The boundary toolpath's section, reporting this strategy's kind.
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override;
    // Moves every distinct geometry list and section once, whether shared with the boundary toolpath or not.
    void Translate(VectorEnt const& v) override;

    // The toolpath that makes the passes; empty for none.
    virtual std::shared_ptr<BoundaryToolpath> MakeBoundaryToolpath() = 0;

    std::shared_ptr<BoundaryToolpath> GetBoundaryToolpath() const { return m_boundaryToolpath; }
    double StoredValue1() const { return m_storedValue1; }
    double StoredValue2() const { return m_storedValue2; }

protected:
    // The given toolpath takes a deep copy of this toolpath's geometry and becomes the boundary toolpath.
    void SetBaseClassBoundaryToolpathPointer(std::shared_ptr<BoundaryToolpath> toolpath);

    double m_storedValue1;
    double m_storedValue2;
    bool m_reverseOrder;
    bool m_reverseDirection;
    OffsetRaftToolpathParams const& m_offsetParams;
    std::shared_ptr<BoundaryToolpath> m_boundaryToolpath;
};
