/*
 * Holds the settings for boundary passes and moves them to and from an XML element whose
 * attributes are its own fields and whose children are the parts it inherits. Import and Export
 * have to agree on the attribute names, since a value written under another name would not be
 * found again. Assignment is deliberately narrow and does not make two sets equal.
 */
#include "Baskel/Strategies/BoundaryToolpathParams.h"

#include "Baskel/Strategies/PassParamsParts.h"
#include "platform/xml/XmlLite.h"

std::wstring const BoundaryToolpathParams::className = L"BoundaryToolpathParams";

// doToolpath belongs to a base and is therefore already set when the choice of passes is derived
// from it.
BoundaryToolpathParams::BoundaryToolpathParams(bool metric, ControllerParams const& controller)
    : ToolpathParams(metric, controller), SmoothableParams(metric), StartStopOverlapAdjustableParams(metric),
      innerOuterBoundaryPasses(doToolpath ? InnerOuterBoundaryType::both : InnerOuterBoundaryType::neither)
{
}

BoundaryToolpathParams::~BoundaryToolpathParams() = default;

void BoundaryToolpathParams::operator=(BoundaryToolpathParams const& other)
{
    // Only the bead count is taken over, and a negative one leaves the target's count as it was.
    // The bases are not assigned either.
    if (other.numBeads >= 0)
        numBeads = other.numBeads;
}

bool BoundaryToolpathParams::SetNumBeads(int n)
{
    // Zero is accepted and makes BoundaryToolpath produce no passes.
    if (n < 0)
        return false;
    numBeads = n;
    return true;
}

void BoundaryToolpathParams::SetInnerOuterBoundaryPasses(bool inner, bool outer)
{
    if (inner && outer)
        innerOuterBoundaryPasses = InnerOuterBoundaryType::both;
    else if (inner)
        innerOuterBoundaryPasses = InnerOuterBoundaryType::inner;
    else if (outer)
        innerOuterBoundaryPasses = InnerOuterBoundaryType::outer;
    else
        innerOuterBoundaryPasses = InnerOuterBoundaryType::neither;
    // Keeps the inherited switch in step with the choice: with neither side wanted, the whole
    // toolpath is off.
    doToolpath = inner || outer;
}

void BoundaryToolpathParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    // An element with another name is left to the caller, with no field changed.
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    // The attributes are collected before the children are imported, because the reader only moves
    // forward and would have left this element's attributes behind.
    FillAttributeMap(reader, map);
    GetValue(L"insideOutPasses", map, insideOutPasses);
    GetValue(L"orderByDepth", map, orderByDepth);
    GetValue(L"numBeads", map, numBeads);
    GetValue(L"makePassesSameDirection", map, makePassesSameDirection);
    GetValue(L"direction", map, direction);
    GetValue(L"innerOuterBoundaryPasses", map, innerOuterBoundaryPasses);
    GetValue(L"doInnerPassesFirst", map, doInnerPassesFirst);
    CallbackTable children;
    passparamsparts::AddPartImports(*this, reader, children);
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
}

void BoundaryToolpathParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"insideOutPasses", writer, insideOutPasses);
    WriteAttributeString(L"orderByDepth", writer, orderByDepth);
    WriteAttributeString(L"numBeads", writer, numBeads);
    WriteAttributeString(L"makePassesSameDirection", writer, makePassesSameDirection);
    WriteAttributeString(L"direction", writer, direction);
    WriteAttributeString(L"innerOuterBoundaryPasses", writer, innerOuterBoundaryPasses);
    WriteAttributeString(L"doInnerPassesFirst", writer, doInnerPassesFirst);
    // The parts come after the attributes, since an XML writer cannot add attributes to an element
    // once its content has begun.
    passparamsparts::ExportParts(*this, writer);
    writer.WriteEndElement();
}
