/*
 * Holds the bridge settings and carries them to and from XML as two attributes of one element,
 * whose name is the class name plus the caller's suffix. Export and Import must agree on that name
 * and on the attribute names.
 */
#include "Baskel/Features/BridgeableParams.h"

#include "platform/xml/XmlLite.h"

#include <cmath>

std::wstring const BridgeableParams::className = L"BridgeableParams";

BridgeableParams::BridgeableParams(bool) {}

bool BridgeableParams::SetBridgeRadius(double ratio)
{
    if (ratio < 0.0)
        return false;
    bridgeRadiusRatio = ratio;
    return true;
}

void BridgeableParams::SetMinimumBridgeAngle(double degrees)
{
    // fmod keeps the sign of its input, so a negative remainder is lifted by a full turn: -90
    // stores 270, while 450 stores 90.
    double angle = std::fmod(degrees, 360.0);
    if (degrees < 0.0)
        angle += 360.0;
    minimumBridgeAngle = angle;
}

void BridgeableParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"bridgeRadius", writer, bridgeRadiusRatio);
    WriteAttributeString(L"minimumBridgeAngle", writer, minimumBridgeAngle);
    writer.WriteEndElement();
}

void BridgeableParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"bridgeRadius", map, bridgeRadiusRatio);
    GetValue(L"minimumBridgeAngle", map, minimumBridgeAngle);
    FinishImport(reader, name, true);
}
