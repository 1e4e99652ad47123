/*
 * Holds the checked setters of the radial engine's settings and moves the whole set to and from
 * one XML element. The setters drop an unsuitable value without telling the caller, so the earlier
 * value stays in force. Export writes the own values as attributes and then nests the four base
 * parts in the same element; Import takes the attributes first and the nested parts after them.
 */
#include "Baskel/Params/RadialSliceEngineParams.h"

#include "Baskel/Params/SliceEngineParamsParts.h"
#include "Baskel/Params/WordAttributes.h"
#include "Baskel/Strategies/BoundaryToolpathParams.h"
#include "Baskel/Strategies/Fill/FillToolpathParams.h"
#include "platform/xml/XmlLite.h"

std::wstring const RadialSliceEngineParams::className = L"RadialSliceEngineParams";

using wordattributes::ReadBoundaryFillOrder;
using wordattributes::ReadFlag;

RadialSliceEngineParams::RadialSliceEngineParams(bool metric)
    : ToolpathEngineParams(metric), SlicerParams(true, metric), SeamAvoidableParams(), TopLayerableParams()
{
}

RadialSliceEngineParams::~RadialSliceEngineParams() = default;

void RadialSliceEngineParams::SetInnerRadiusLimit(double r)
{
    // Zero is refused because it stands for an unset limit, so a limit once given cannot be
    // cleared here: after 12.5, a call with 0 or -3 leaves 12.5. NaN fails the comparison and is
    // dropped as well.
    if (r > 0.0)
        innerRadialLimit = r;
}

void RadialSliceEngineParams::SetOuterRadiusLimit(double r)
{
    // Each limit is judged alone; neither setter compares the inner with the outer one.
    if (r > 0.0)
        outerRadialLimit = r;
}

void RadialSliceEngineParams::SetInnerOffset(double offset)
{
    // Unlike the radial limits, 0 is a valid value here and takes an earlier offset back; -0.5
    // changes nothing.
    if (offset >= 0.0)
        innerOffset = offset;
}

void RadialSliceEngineParams::SetOuterOffset(double offset)
{
    if (offset >= 0.0)
        outerOffset = offset;
}

std::vector<BeadParams const*> RadialSliceEngineParams::PossibleBeadDimensions() const
{
    // The getters are pure virtual in this class, so this must not run from its constructor or
    // destructor, when the derived set does not exist.
    return sliceengineparts::SwitchedOnBeads(GetcBoundaryParams(), GetcFillParams());
}

void RadialSliceEngineParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"innerRadialLimit", writer, innerRadialLimit);
    WriteAttributeString(L"outerRadialLimit", writer, outerRadialLimit);
    WriteAttributeString(L"innerOffset", writer, innerOffset);
    WriteAttributeString(L"outerOffset", writer, outerOffset);
    WriteAttributeString(L"ignoreInners", writer, ignoreInners);
    WriteAttributeString(L"boundaryFillOrder", writer, boundaryFillOrder);
    WriteAttributeString(L"reverseToolpathOnEveryOtherLayer", writer, reverseToolpathOnEveryOtherLayer);
    WriteAttributeString(L"reverseOrderEachLayer", writer, reverseOrderEachLayer);
    WriteAttributeString(L"radialTaper", writer, radialTaper);
    WriteAttributeString(L"doIDDeposition", writer, doIDDeposition);
    // The class qualifiers are essential: a plain Export call would reach this override again and
    // recurse without end. The empty suffix keeps the caller's suffix on the outer element only.
    // All four calls must come before WriteEndElement, or the parts would land outside this
    // element.
    ToolpathEngineParams::Export(writer, L"");
    SlicerParams::Export(writer, L"");
    SeamAvoidableParams::Export(writer, L"");
    TopLayerableParams::Export(writer, L"");
    writer.WriteEndElement();
}

void RadialSliceEngineParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    // An element with another name leaves all settings as they were.
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"innerRadialLimit", map, innerRadialLimit);
    GetValue(L"outerRadialLimit", map, outerRadialLimit);
    GetValue(L"innerOffset", map, innerOffset);
    GetValue(L"outerOffset", map, outerOffset);
    ReadFlag(map, L"ignoreInners", ignoreInners);
    ReadFlag(map, L"reverseToolpathOnEveryOtherLayer", reverseToolpathOnEveryOtherLayer);
    ReadFlag(map, L"reverseOrderEachLayer", reverseOrderEachLayer);
    // Values are looked up by name, so the reading order need not follow the writing order, but
    // each text must match the one in Export.
    ReadFlag(map, L"doIDDeposition", doIDDeposition);
    GetValue(L"radialTaper", map, radialTaper);
    ReadBoundaryFillOrder(map, L"boundaryFillOrder", boundaryFillOrder);
    CallbackTable children;
    // The table must be filled before ImportChildren, which uses it to handle the nested elements.
    sliceengineparts::AddPartImports(*this, reader, children);
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
}
