/*
 * Sets the unit-dependent defaults of the controller settings, names the strategies for process
 * comments, and saves and restores speeds and bead heights as attributes of one element. Export
 * and Import must use the same attribute words and the same suffix to find each other's data. The
 * manager at the end is separate from the XML work: it maps a controller's address to its
 * replacement, filled through AddNewParam and queried through FindNewParams.
 */
#include "Baskel/Params/ControllerParams.h"

#include "Baskel/Params/BoundedValues.h"
#include "platform/xml/XmlLite.h"

std::wstring const ControllerParams::className = L"ControllerParams";

// Only the bead's address is kept, so the copies made by the defaulted copy operations point to
// the same bead. In inches the lowest and highest travel speed start equal, at 30.
ControllerParams::ControllerParams(bool metric, BeadParams* bead_)
    : travelSpeed(metric ? 750.0 : 30.0), bead(bead_), minTravelSpeed(metric ? 750.0 : 30.0),
      maxTravelSpeed(metric ? 950.0 : 30.0), minBeadHgt(metric ? 0.2 : 0.1), maxBeadHgt(metric ? 0.6 : 0.3)
{
}

// Pure virtual in the class, yet it needs this body because the destructor of every derived class
// calls it.
ControllerParams::~ControllerParams() = default;

std::wstring ControllerParams::ToolpathTypeAsString(ToolpathType type)
{
    switch (type)
    {
    case ToolpathType::thinWall:
        return L" ThinWall";
    case ToolpathType::fill:
        return L" Fill";
    case ToolpathType::voidFill:
        return L" Void";
    case ToolpathType::outline:
        return L" Outline";
    case ToolpathType::offsetRaft:
        return L" OffsetRaft";
    case ToolpathType::hatchRaft:
        return L" HatchRaft";
    case ToolpathType::rotary:
        return L" Rotary";
    case ToolpathType::exactOverlap:
        return L" ExactOverlap";
    default:
        return L" Boundary";
    }
}

void ControllerParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"travelSpeed", writer, travelSpeed);
    WriteAttributeString(L"MinTravelSpeed", writer, minTravelSpeed);
    WriteAttributeString(L"MaxTravelSpeed", writer, maxTravelSpeed);
    WriteAttributeString(L"MinBeadHgt", writer, minBeadHgt);
    WriteAttributeString(L"MaxBeadHgt", writer, maxBeadHgt);
    WriteAttributeString(L"LimitTravelSpeed", writer, limitTravelSpeed);
    writer.WriteEndElement();
}

void ControllerParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    // A bead laid at a speed of 0 or less takes no time and a feed past single precision is a move the NCI
    // cannot hold: the readers leave such a move out.
    ReadWithin(L"travelSpeed", map, travelSpeed, SpeedLimits);
    // A speed of 0 is outside the limits, so a set holding 750 still holds 750 after reading one.
    ReadWithin(L"MinTravelSpeed", map, minTravelSpeed, SpeedLimits);
    ReadWithin(L"MaxTravelSpeed", map, maxTravelSpeed, SpeedLimits);
    GetValue(L"MinBeadHgt", map, minBeadHgt);
    GetValue(L"MaxBeadHgt", map, maxBeadHgt);
    GetValue(L"LimitTravelSpeed", map, limitTravelSpeed);
    FinishImport(reader, name, true);
}

void ControllerParamsManager::AddNewParam(ControllerParams* old,
                                          std::shared_ptr<ControllerParams> replacement)
{
    // emplace does nothing when the key is present, so a second replacement for the same
    // controller is dropped.
    m_replacements.emplace(old, std::move(replacement));
}

std::shared_ptr<ControllerParams> ControllerParamsManager::FindNewParams(ControllerParams* old) const
{
    // find leaves the map as it is, where operator[] would add an empty entry for an unknown
    // controller.
    auto it = m_replacements.find(old);
    return it == m_replacements.end() ? nullptr : it->second;
}
