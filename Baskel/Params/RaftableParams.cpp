/*
 * Keeps the raft's layer count and reach beside references to two strategy sets that it does not
 * own and that must outlive it and its copies. The hatch settings matter only at the moment
 * SetRaftOffset turns beads into a length. From then on the length alone is stored, saved and
 * restored, so a later change of bead width does not alter it.
 */
#include "Baskel/Params/RaftableParams.h"

#include "Baskel/Params/BoundedValues.h"
#include "Baskel/Strategies/HatchRaftToolpathParams.h"
#include "Baskel/Strategies/OffsetRaftToolpathParams.h"
#include "platform/xml/XmlLite.h"

std::wstring const RaftableParams::className = L"RaftableParams";

RaftableParams::RaftableParams(bool /*metric*/, OffsetRaftToolpathParams& offsetRaft,
                               HatchRaftToolpathParams& hatchRaft)
    : offsetRaftParams(offsetRaft), hatchRaftParams(hatchRaft)
{
}

// An owner that is copied together with its strategy sets should not use this for its new raft
// settings, since they would stay bound to the old owner's sets; the three-argument constructor
// binds new ones.
RaftableParams::RaftableParams(RaftableParams const& other)
    : IXMLSavable(other), offsetRaftParams(other.offsetRaftParams), hatchRaftParams(other.hatchRaftParams),
      numberOfLayers(other.numberOfLayers), raftOffset(other.raftOffset)
{
}

// Moving is the same as copying: references and two numbers leave nothing to hand over, and the
// source stays usable.
RaftableParams::RaftableParams(RaftableParams&& other)
    : RaftableParams(static_cast<RaftableParams const&>(other))
{
}

bool RaftableParams::SetNumberOfLayers(int count)
{
    // Zero is accepted; a refused count leaves the earlier one in place.
    if (count < 0)
        return false;
    numberOfLayers = count;
    return true;
}

bool RaftableParams::SetRaftOffset(int beads)
{
    // Set the bead width first: 3 beads of width 6.0 store 18.0, and widening the bead to 8.0
    // later still leaves 18.0 until this is called again.
    raftOffset = beads * hatchRaftParams.BeadWidth();
    return true;
}

void RaftableParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"numberOfLayers", writer, numberOfLayers);
    WriteAttributeString(L"raftOffsetDist", writer, raftOffset);
    writer.WriteEndElement();
}

void RaftableParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"numberOfLayers", map, numberOfLayers);
    ReadBoundedLength(L"raftOffsetDist", map, raftOffset);
    FinishImport(reader, name, true);
}
