/*
 * Keeps the extension length and stores it in an XML element of its own. Export writes and Import
 * reads only this length; the bridge settings of the base class are not touched by either.
 */
#include "Baskel/Features/ExtensionBridgeableParams.h"

#include "Baskel/Params/BoundedValues.h"
#include "platform/xml/XmlLite.h"

std::wstring const ExtensionBridgeableParams::className = L"ExtensionBridgeableParams";

// The virtual base is set up here only when this class is the complete object.
ExtensionBridgeableParams::ExtensionBridgeableParams(bool metric) : BridgeableParams(metric) {}

bool ExtensionBridgeableParams::SetBridgeExtension(double length)
{
    if (length < 0.0)
        return false;
    passExtension = length;
    return true;
}

void ExtensionBridgeableParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"passExtensions", writer, passExtension);
    writer.WriteEndElement();
}

void ExtensionBridgeableParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    ReadWithin(L"passExtensions", map, passExtension, LengthLimits);
    FinishImport(reader, name, true);
}
