/*
 * Builds, copies and stores the settings of the spiral passes. The generic part and the set's own
 * extruder settings refer to each other: the generic part is bound to m_processParams, which in
 * turn is given the address of the generic part's bead. Each constructor therefore has to tie the
 * pair together within its own object. Import and Export handle the set as one element with a
 * child element for each saved part.
 */
#include "Baskel/QUORCore/Params/QUORSpiralToolpathParams.h"

#include "platform/xml/XmlLite.h"

std::wstring const QUORSpiralToolpathParams::className = L"QUORSpiralToolpathParams";

// The generic part is bound to m_processParams before that is built; it only keeps the address.
QUORSpiralToolpathParams::QUORSpiralToolpathParams(bool metric)
    : SpiralToolpathParams(metric, m_processParams), QUORPullBackableParams(metric),
      CornerStartAvoidableParams(metric), InitialLeadOutableParams(metric), LeadOutZRampableParams(metric),
      LeadOutDirectionableParams(metric), m_processParams(metric, &Bead())
{
    // The spiral keeps the generic bead.
    overlapRatio = 0.25;
    maxOverlapRatio = 0.5;
    // Taken once from the generic bead's width. Import does not derive it again from a bead it has
    // read.
    minPassLength = Bead().width;
}

QUORSpiralToolpathParams::QUORSpiralToolpathParams(QUORSpiralToolpathParams const& other)
    : SpiralToolpathParams(other), QUORPullBackableParams(other), CornerStartAvoidableParams(other),
      InitialLeadOutableParams(other), LeadOutZRampableParams(other), LeadOutDirectionableParams(other),
      m_processParams(other.m_processParams, &Bead())
{
    // The copied generic part would otherwise stay bound to the source's extruder settings and be
    // left dangling once the source is gone.
    BindController(m_processParams);
}

QUORSpiralToolpathParams::~QUORSpiralToolpathParams() = default;

void QUORSpiralToolpathParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    CallbackTable children;
    // Each saved part is keyed by its element name. The lambdas capture the reader and this object
    // by reference, so the table is of use only within this call.
    children.emplace(QUORControllerParams::className, [&] { m_processParams.Import(reader, L""); });
    // The base name in front of Import matters: an unqualified call would come back to this
    // override instead of reading the base's part.
    children.emplace(SpiralToolpathParams::className, [&] { SpiralToolpathParams::Import(reader, L""); });
    children.emplace(QUORPullBackableParams::className, [&] { QUORPullBackableParams::Import(reader, L""); });
    children.emplace(CornerStartAvoidableParams::className,
                     [&] { CornerStartAvoidableParams::Import(reader, L""); });
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
}

void QUORSpiralToolpathParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    m_processParams.Export(writer, L"");
    SpiralToolpathParams::Export(writer, L"");
    QUORPullBackableParams::Export(writer, L"");
    CornerStartAvoidableParams::Export(writer, L"");
    writer.WriteEndElement();
}
