/*
 * Checks the approach length and carries it to and from XML as one attribute of an element named
 * by className plus the caller's suffix.
 */
#include "Baskel/Params/ApproachableParams.h"

#include "Baskel/Params/BoundedValues.h"
#include "platform/xml/XmlLite.h"

std::wstring const ApproachableParams::className = L"ApproachableParams";

ApproachableParams::ApproachableParams(bool) {}

bool ApproachableParams::SetApproachFeedLength(double const& length)
{
    // Negated on purpose: NaN fails every comparison, so a plain length < 0.0 would let it
    // through.
    if (!(length >= 0.0))
        return false;
    approachFeedLength = length;
    return true;
}

void ApproachableParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    // Import looks for this same attribute word, which differs from the member's name; change both
    // together or saved lengths are no longer found.
    WriteAttributeString(L"approachRapidLength", writer, approachFeedLength);
    writer.WriteEndElement();
}

void ApproachableParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    ReadWithin(L"approachRapidLength", map, approachFeedLength, LengthLimits);
    FinishImport(reader, name, true);
}
