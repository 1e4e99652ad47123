#pragma once
// How many raft layers are built under the part and how far the raft reaches beyond it. The two raft
// strategies' settings belong to the owner, which creates them first and persists them itself.
#include "Baskel/Params/IXMLSavable.h"

class HatchRaftToolpathParams;
class OffsetRaftToolpathParams;

class BASKEL_EXPORT RaftableParams : public IXMLSavable
{
public:
    static std::wstring const className;

    RaftableParams(bool metric, OffsetRaftToolpathParams& offsetRaft, HatchRaftToolpathParams& hatchRaft);
    // Copies refer to the same strategy settings; the references cannot be re-bound, so there is no
    // assignment.
    RaftableParams(RaftableParams const& other);
    RaftableParams(RaftableParams&& other);
    RaftableParams& operator=(RaftableParams const&) = delete;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    int GetNumberOfLayers() const { return numberOfLayers; }
    // Refuses a negative count.
    bool SetNumberOfLayers(int count);
    double GetRaftOffset() const { return raftOffset; }
    // The offset as a number of hatch-raft beads; any count is taken.
    bool SetRaftOffset(int beads);

    HatchRaftToolpathParams& GetHatchRaftParams() { return hatchRaftParams; }
    OffsetRaftToolpathParams& GetOffsetRaftParams() { return offsetRaftParams; }
    HatchRaftToolpathParams const& GetcHatchRaftParams() const { return hatchRaftParams; }
    OffsetRaftToolpathParams const& GetcOffsetRaftParams() const { return offsetRaftParams; }

protected:
    OffsetRaftToolpathParams& offsetRaftParams;
    HatchRaftToolpathParams& hatchRaftParams;
    int numberOfLayers = 0;
    double raftOffset = 0.0;
};
