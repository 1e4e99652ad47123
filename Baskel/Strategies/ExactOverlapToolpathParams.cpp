/*
 * Reads and writes the exact-overlap settings as one XML element, with its own values as
 * attributes and its two base classes as child elements. Import and Export have to agree on the
 * attribute names, on the two offsetReference words and on the empty suffix passed to the base
 * classes, otherwise saved settings are not found again.
 */
#include "Baskel/Strategies/ExactOverlapToolpathParams.h"

#include "Baskel/Params/XmlImportRefusals.h"
#include "platform/xml/XmlLite.h"

std::wstring const ExactOverlapToolpathParams::className = L"ExactOverlapToolpathParams";

ExactOverlapToolpathParams::ExactOverlapToolpathParams(bool metric, ControllerParams const& controller)
    : ToolpathParams(metric, controller), StartStopOverlapAdjustableParams(metric)
{
}

ExactOverlapToolpathParams::~ExactOverlapToolpathParams() = default;

void ExactOverlapToolpathParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    // An element of another name is left before any setting is touched.
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"leftRightDirection", map, leftRightDirection);
    GetValue(L"alternatePasses", map, alternatePasses);
    GetValue(L"initialPassOffset", map, initialPassOffset);
    NoteXmlAttributeRead(map, L"offsetReference");
    // A missing attribute or an unknown word keeps the present value, so neither counts as an
    // error here.
    if (auto const it = map.find(L"offsetReference"); it != map.end())
    {
        if (it->second == L"center")
            offsetReference = OffsetReference::center;
        else if (it->second == L"edge")
            offsetReference = OffsetReference::edge;
    }
    CallbackTable children;
    children.emplace(ToolpathParams::className, [&] { ToolpathParams::Import(reader, L""); });
    children.emplace(StartStopOverlapAdjustableParams::className,
                     [&] { StartStopOverlapAdjustableParams::Import(reader, L""); });
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
}

void ExactOverlapToolpathParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    // The attributes have to come before the base classes' elements, since XML allows them only in
    // the start tag.
    WriteAttributeString(L"leftRightDirection", writer, static_cast<int>(leftRightDirection));
    WriteAttributeString(L"alternatePasses", writer, alternatePasses);
    WriteAttributeString(L"initialPassOffset", writer, initialPassOffset);
    WriteAttributeString(L"offsetReference", writer,
                         offsetReference == OffsetReference::edge ? L"edge" : L"center");
    ToolpathParams::Export(writer, L"");
    StartStopOverlapAdjustableParams::Export(writer, L"");
    writer.WriteEndElement();
}
