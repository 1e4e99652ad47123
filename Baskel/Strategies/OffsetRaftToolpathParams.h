#pragma once
// The settings of the offset raft: how many bead steps the region grows by before the passes are made.
#include "Baskel/Strategies/ToolpathParams.h"

class BASKEL_EXPORT OffsetRaftToolpathParams : public ToolpathParams
{
public:
    static std::wstring const className;

    OffsetRaftToolpathParams(bool metric, ControllerParams const& controller);
    OffsetRaftToolpathParams(OffsetRaftToolpathParams const&) = default;
    ~OffsetRaftToolpathParams() override;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    int NumInnerPasses() const { return numInnerPasses; }
    void SetNumInnerPasses(int n) { numInnerPasses = n; }
    int NumOutterPasses() const { return numOuterPasses; }
    void SetNumOutterPasses(int n) { numOuterPasses = n; }

protected:
    // Stored and edited only.
    int numInnerPasses = 0;
    int numOuterPasses = 0;
};
