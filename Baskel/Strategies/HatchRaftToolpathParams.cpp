/*
 * Holds the hatch raft settings and moves them to and from XML. The raft's own values are
 * attributes of an element named after the class plus a suffix, and the general toolpath settings
 * sit in a child element handled by the base class. Import and Export must agree on every
 * attribute name.
 */
#include "Baskel/Strategies/HatchRaftToolpathParams.h"

#include "Baskel/Params/XmlImportRefusals.h"
#include "platform/xml/XmlLite.h"

std::wstring const HatchRaftToolpathParams::className = L"HatchRaftToolpathParams";

// The default user-placed grid is as wide and high as one patch, so it counts a single cell: 50 /
// 50 or 2 / 2.
HatchRaftToolpathParams::HatchRaftToolpathParams(bool metric, ControllerParams const& controller)
    : ToolpathParams(metric, controller), minWidth(metric ? 50.0 : 2.0), minHeight(metric ? 50.0 : 2.0),
      patchSize(metric ? 50.0 : 2.0)
{
}

HatchRaftToolpathParams::~HatchRaftToolpathParams() = default;

bool HatchRaftToolpathParams::SetPatchSize(double size)
{
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(size > 0.0))
        return false;
    patchSize = size;
    return true;
}

void HatchRaftToolpathParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    // Attributes are read first, while the reader still stands on this element; importing the
    // children moves it on.
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"userDefined", map, userDefined);
    GetValue(L"minimizePatches", map, minimizePatches);
    GetValue(L"doTrim", map, doTrim);
    GetValue(L"startingFillAngle", map, startingFillAngle);
    GetValue(L"startingY", map, startingY);
    GetValue(L"startingX", map, startingX);
    GetValue(L"minHeight", map, minHeight);
    GetValue(L"minWidth", map, minWidth);
    GetValue(L"minBeadOverlap", map, minOverlap);
    // A patch size that is not positive would leave the grid uncountable: it is refused as the setter does.
    double size = patchSize;
    // Read into a local first, so a refused size leaves the earlier one in place.
    if (GetValue(L"patchSize", map, size) && !SetPatchSize(size))
        RefuseXmlValue(L"patchSize", map, L"is not a positive number");
    CallbackTable children;
    children.emplace(ToolpathParams::className, [&] { ToolpathParams::Import(reader, L""); });
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
}

void HatchRaftToolpathParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"userDefined", writer, userDefined);
    WriteAttributeString(L"minimizePatches", writer, minimizePatches);
    WriteAttributeString(L"doTrim", writer, doTrim);
    WriteAttributeString(L"startingFillAngle", writer, startingFillAngle);
    WriteAttributeString(L"startingY", writer, startingY);
    WriteAttributeString(L"startingX", writer, startingX);
    WriteAttributeString(L"minHeight", writer, minHeight);
    WriteAttributeString(L"minWidth", writer, minWidth);
    WriteAttributeString(L"minBeadOverlap", writer, minOverlap);
    WriteAttributeString(L"patchSize", writer, patchSize);
    // The base class writes a child element, so it must come after the attributes; XmlLite accepts
    // none once content has begun.
    ToolpathParams::Export(writer, L"");
    writer.WriteEndElement();
}
