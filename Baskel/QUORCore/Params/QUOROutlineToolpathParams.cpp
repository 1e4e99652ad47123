/*
 * Holds the outline pass settings together with two controller sets, one for passes and one for
 * bridges, that both point at this object's bead. Because of those internal addresses,
 * construction and copying must bind everything to the new object. Import and Export use the same
 * element names and suffixes, so what one writes the other finds.
 */
#include "Baskel/QUORCore/Params/QUOROutlineToolpathParams.h"

#include "Baskel/QUORCore/Params/QUORLeadOutParts.h"
#include "Baskel/QUORCore/Params/QUORToolpathParamsRules.h"
#include "platform/xml/XmlLite.h"

std::wstring const QUOROutlineToolpathParams::className = L"QUOROutlineToolpathParams";

// The generic part is bound to m_passParams before that is built; it only keeps the address.
QUOROutlineToolpathParams::QUOROutlineToolpathParams(bool metric)
    : BridgeableParams(metric), OutlineToolpathParams(metric, m_passParams), QUORPullBackableParams(metric),
      CornerStartAvoidableParams(metric), InitialLeadOutableParams(metric),
      LeadOutDirectionableParams(metric), LeadOutZRampableParams(metric), m_passParams(metric, &Bead()),
      m_bridgeParams(metric, &Bead())
{
    // The controllers already hold the bead's address, so filling the bead in place here reaches
    // them as well. The minimum pass length is taken from its width and therefore has to be set
    // afterwards.
    quorparams::SetLargeFormatBead(Bead(), metric);
    minPassLength = Bead().width;
}

QUOROutlineToolpathParams::QUOROutlineToolpathParams(QUOROutlineToolpathParams const& other)
    : BridgeableParams(other), OutlineToolpathParams(other), QUORPullBackableParams(other),
      CornerStartAvoidableParams(other), InitialLeadOutableParams(other), LeadOutDirectionableParams(other),
      LeadOutZRampableParams(other), setBridgeTravelSpeedEqualToPass(other.setBridgeTravelSpeedEqualToPass),
      m_passParams(other.m_passParams, &Bead()), m_bridgeParams(other.m_bridgeParams, &Bead()),
      cornerOutputReduction(other.cornerOutputReduction)
{
    // The base was copied from the other object alone and was not given this object's
    // m_passParams. Without this call, changes to the copy's pass settings could miss its generic
    // part.
    BindController(m_passParams);
}

QUOROutlineToolpathParams::~QUOROutlineToolpathParams() = default;

void QUOROutlineToolpathParams::SetCornerOutputReduction(double share)
{
    // Both ends are accepted, so 0 and 1 are valid. A share of 1.2 or a NaN leaves the previous
    // value in place.
    if (share >= 0.0 && share <= 1.0)
        cornerOutputReduction = share;
}

void QUOROutlineToolpathParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    // Attributes have to be collected while the reader still stands on the start tag;
    // ImportChildren moves it on into the content.
    FillAttributeMap(reader, map);
    GetValue(L"setBridgeTravelSpeedEqualToPass", map, setBridgeTravelSpeedEqualToPass);
    // Stored as read.
    GetValue(L"cornerOutputReduction", map, cornerOutputReduction);
    CallbackTable children;
    // The table key and the suffix given to Import must spell the same element name, or the
    // controller would turn its own element away.
    children.emplace(QUORControllerParams::className + L"_Pass",
                     [&] { m_passParams.Import(reader, L"_Pass"); });
    children.emplace(QUORControllerParams::className + L"_Bridge",
                     [&] { m_bridgeParams.Import(reader, L"_Bridge"); });
    // The qualified name bypasses virtual dispatch; a plain Import call would come back to this
    // override.
    children.emplace(OutlineToolpathParams::className, [&] { OutlineToolpathParams::Import(reader, L""); });
    quorparams::AddLeadOutChildren(children, reader, *this);
    ImportChildren(reader, children);
    // Runs after the children, so that the rule works on the loaded bead and not on the defaults.
    quorparams::ApplyWidthRule(Bead());
    FinishImport(reader, name, true);
}

void QUOROutlineToolpathParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    // The XML writer takes attributes only before the first child element, so these two lines must
    // stay ahead of the controllers.
    WriteAttributeString(L"setBridgeTravelSpeedEqualToPass", writer, setBridgeTravelSpeedEqualToPass);
    WriteAttributeString(L"cornerOutputReduction", writer, cornerOutputReduction);
    m_passParams.Export(writer, L"_Pass");
    m_bridgeParams.Export(writer, L"_Bridge");
    OutlineToolpathParams::Export(writer, L"");
    quorparams::ExportLeadOutParts(writer, *this);
    writer.WriteEndElement();
}
