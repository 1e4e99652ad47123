/*
 * Builds, copies and stores the large-format settings for boundary passes, keeping one link intact
 * throughout: the generic part works with this object's own m_processParams, and those in turn
 * refer to this object's own bead. Construction, copying and assignment each restore that link in
 * their own way, since copying the members alone would leave it pointing into the source. Import
 * and Export carry the whole set as one XML element, with two switches as attributes and the rest
 * as child elements.
 */
#include "Baskel/QUORCore/Params/QUORBoundaryToolpathParams.h"

#include "Baskel/QUORCore/Params/QUORLeadOutParts.h"
#include "Baskel/QUORCore/Params/QUORToolpathParamsRules.h"
#include "platform/xml/XmlLite.h"

std::wstring const QUORBoundaryToolpathParams::className = L"QUORBoundaryToolpathParams";

// The generic part is bound to m_processParams before that is built; it only keeps the address.
QUORBoundaryToolpathParams::QUORBoundaryToolpathParams(bool metric)
    : BoundaryToolpathParams(metric, m_processParams), QUORPullBackableParams(metric),
      CornerStartAvoidableParams(metric), InitialLeadOutableParams(metric), LeadOutZRampableParams(metric),
      LeadOutDirectionableParams(metric), m_processParams(metric, &Bead())
{
    // The bead must be set first, because minPassLength below takes its width; in the other order
    // it would keep the generic bead's width.
    quorparams::SetLargeFormatBead(Bead(), metric);
    overlapRatio = 0.25;
    maxOverlapRatio = 0.5;
    minPassLength = Bead().width;
}

QUORBoundaryToolpathParams::QUORBoundaryToolpathParams(QUORBoundaryToolpathParams const& other)
    : BoundaryToolpathParams(other), QUORPullBackableParams(other), CornerStartAvoidableParams(other),
      InitialLeadOutableParams(other), LeadOutZRampableParams(other), LeadOutDirectionableParams(other),
      m_processParams(other.m_processParams, &Bead()), holesCreatePasses(other.holesCreatePasses),
      closePasses(other.closePasses)
{
    // The generic part was copied before m_processParams was built, so it is bound only here.
    // Without this the copy could go on using the settings of other, which may be destroyed
    // earlier.
    BindController(m_processParams);
}

QUORBoundaryToolpathParams& QUORBoundaryToolpathParams::operator=(QUORBoundaryToolpathParams const& other)
{
    if (this == &other)
        return *this;
    BoundaryToolpathParams::operator=(other);
    QUORPullBackableParams::operator=(other);
    CornerStartAvoidableParams::operator=(other);
    InitialLeadOutableParams::operator=(other);
    LeadOutZRampableParams::operator=(other);
    LeadOutDirectionableParams::operator=(other);
    // The temporary already refers to this set's bead, so the plain assignment does not bring over
    // a pointer to the bead of other. The address of m_processParams does not change, so no new
    // binding is needed.
    m_processParams = QUORControllerParams(other.m_processParams, &Bead());
    holesCreatePasses = other.holesCreatePasses;
    closePasses = other.closePasses;
    return *this;
}

QUORBoundaryToolpathParams::~QUORBoundaryToolpathParams() = default;

void QUORBoundaryToolpathParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"holesCreatePasses", map, holesCreatePasses);
    GetValue(L"closePasses", map, closePasses);
    CallbackTable children;
    children.emplace(QUORControllerParams::className, [&] { m_processParams.Import(reader, L""); });
    // The qualified call is essential: an unqualified Import is virtual and would land in this
    // override again.
    children.emplace(BoundaryToolpathParams::className, [&] { BoundaryToolpathParams::Import(reader, L""); });
    quorparams::AddLeadOutChildren(children, reader, *this);
    ImportChildren(reader, children);
    // Comes after the children, so that it works on the bead as the document left it and not on
    // the defaults.
    quorparams::ApplyWidthRule(Bead());
    FinishImport(reader, name, true);
}

void QUORBoundaryToolpathParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    // Attributes have to be written before the first child element, as the XML writer takes none
    // once an element has content.
    WriteAttributeString(L"holesCreatePasses", writer, holesCreatePasses);
    WriteAttributeString(L"closePasses", writer, closePasses);
    m_processParams.Export(writer, L"");
    BoundaryToolpathParams::Export(writer, L"");
    quorparams::ExportLeadOutParts(writer, *this);
    writer.WriteEndElement();
}
