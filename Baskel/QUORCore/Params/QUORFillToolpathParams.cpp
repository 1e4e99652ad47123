/*
 * Builds, copies and stores the large-format fill settings, which hold two sets of extruder
 * settings, one for fill lines and one for bridges. Both refer to this object's bead, but only the
 * fill settings are bound to the generic part, so a copy has to redirect both bead pointers and
 * then renew that one binding. In XML the two sets share a class name and are told apart by a
 * suffix. Import can bring a percentage into the corner reduction, whereas its setter takes only a
 * fraction.
 */
#include "Baskel/QUORCore/Params/QUORFillToolpathParams.h"

#include "Baskel/Params/BoundedValues.h"
#include "Baskel/QUORCore/Params/QUORToolpathParamsRules.h"
#include "platform/xml/XmlLite.h"

std::wstring const QUORFillToolpathParams::className = L"QUORFillToolpathParams";

// The generic part is bound to m_fillProcessParams before that is built; it only keeps the address.
QUORFillToolpathParams::QUORFillToolpathParams(bool metric)
    : BridgeableParams(metric), FillToolpathParams(metric, m_fillProcessParams),
      ExtensionBridgeableParams(metric), InitialLeadOutableParams(metric), LeadOutZRampableParams(metric),
      LeadOutDirectionableParams(metric), m_fillProcessParams(metric, &Bead()),
      m_bridgeProcessParams(metric, &Bead())
{
    // Has to come before the lines below, since the minimum pass length and the sparse spacing are
    // both worked out from this width: a bead 20 wide would give 20 and 40.
    quorparams::SetLargeFormatBead(Bead(), metric);
    minPassLength = Bead().width;
    // The generic sparse spacing is two bead widths of the generic bead, less than one large-format bead,
    // which the generic set itself refuses on reading; it follows the large-format bead instead.
    SetSparseFillSpacing(2.0 * Bead().width);
    centerFillPasses = false;
    SetBoundaryEndOverlapPercent(0.4, true);
    SetBoundarySideOverlapPercent(0.14, true);
}

// BridgeableParams is not among the direct bases in the class declaration; it is a virtual base,
// so the most derived class must copy it here itself. The copies made by the bases in between do
// not reach it.
QUORFillToolpathParams::QUORFillToolpathParams(QUORFillToolpathParams const& other)
    : BridgeableParams(other), FillToolpathParams(other), ExtensionBridgeableParams(other),
      InitialLeadOutableParams(other), LeadOutZRampableParams(other), LeadOutDirectionableParams(other),
      m_fillProcessParams(other.m_fillProcessParams, &Bead()),
      m_bridgeProcessParams(other.m_bridgeProcessParams, &Bead()),
      cornerOutputReduction(other.cornerOutputReduction),
      fillTurnsOutsideBoundary(other.fillTurnsOutsideBoundary),
      fillLineMatchingLength(other.fillLineMatchingLength), maxEndOvlpDist(other.maxEndOvlpDist),
      maxSideOvlpDist(other.maxSideOvlpDist)
{
    // The generic part was copied before m_fillProcessParams existed, so it is pointed at this
    // object's fill settings only now. The bridge settings need no such step, as they are reached
    // through their getters.
    BindController(m_fillProcessParams);
}

QUORFillToolpathParams::~QUORFillToolpathParams() = default;

void QUORFillToolpathParams::SetCornerOutputReduction(double share)
{
    // A percentage is not converted here: 25 is refused and the old share stays, although Import
    // would read 25 as 0.25. NaN fails both comparisons and is refused as well.
    if (share >= 0.0 && share <= 1.0)
        cornerOutputReduction = share;
}

void QUORFillToolpathParams::SetFillLineMatchingLimit(double length)
{
    if (length >= 0.0)
        fillLineMatchingLength = length;
}

void QUORFillToolpathParams::SetFillLineExtensionLength(double length)
{
    // There is no separate field for this length, so setting it also changes what
    // GetBridgeExtension answers.
    if (length >= 0.0)
        SetBridgeExtension(length);
}

void QUORFillToolpathParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"fillTurnsOutsideBoundary", map, fillTurnsOutsideBoundary);
    ReadWithin(L"fillLineMatchingLength", map, fillLineMatchingLength, LengthLimits);
    ReadWithin(L"maxEndOvlpDist", map, maxEndOvlpDist, LengthLimits);
    ReadWithin(L"maxSideOvlpDist", map, maxSideOvlpDist, LengthLimits);
    // Exactly 1 is left alone and means the full reduction, not one percent. So 25 becomes 0.25
    // and 0.5 stays 0.5, but 1.5 counts as a percentage and becomes 0.015.
    if (GetValue(L"cornerOutputReduction", map, cornerOutputReduction) && cornerOutputReduction > 1.0 &&
        cornerOutputReduction <= 100.0)
        cornerOutputReduction /= 100.0;
    CallbackTable children;
    children.emplace(FillToolpathParams::className, [&] { FillToolpathParams::Import(reader, L""); });
    children.emplace(ExtensionBridgeableParams::className,
                     [&] { ExtensionBridgeableParams::Import(reader, L""); });
    // The suffix in the key and the one handed to Import must agree, because the called Import
    // compares the element name again and returns without reading if it differs.
    children.emplace(QUORControllerParams::className + L"_Fill",
                     [&] { m_fillProcessParams.Import(reader, L"_Fill"); });
    children.emplace(QUORControllerParams::className + L"_Bridges",
                     [&] { m_bridgeProcessParams.Import(reader, L"_Bridges"); });
    children.emplace(InitialLeadOutableParams::className,
                     [&] { InitialLeadOutableParams::Import(reader, L""); });
    children.emplace(LeadOutZRampableParams::className, [&] { LeadOutZRampableParams::Import(reader, L""); });
    children.emplace(LeadOutDirectionableParams::className,
                     [&] { LeadOutDirectionableParams::Import(reader, L""); });
    // Accepted here as a direct child, although Export makes no call of its own for this part.
    children.emplace(BridgeableParams::className, [&] { BridgeableParams::Import(reader, L""); });
    ImportChildren(reader, children);
    // Waits until the children are read, so that it sees the bead from the document.
    quorparams::ApplyWidthRule(Bead());
    FinishImport(reader, name, true);
}

void QUORFillToolpathParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"fillTurnsOutsideBoundary", writer, fillTurnsOutsideBoundary);
    WriteAttributeString(L"fillLineMatchingLength", writer, fillLineMatchingLength);
    WriteAttributeString(L"maxEndOvlpDist", writer, maxEndOvlpDist);
    WriteAttributeString(L"maxSideOvlpDist", writer, maxSideOvlpDist);
    WriteAttributeString(L"cornerOutputReduction", writer, cornerOutputReduction);
    FillToolpathParams::Export(writer, L"");
    ExtensionBridgeableParams::Export(writer, L"");
    // The suffixes must be the ones Import registers; without them the two elements would have the
    // same name and could not be told apart on reading.
    m_fillProcessParams.Export(writer, L"_Fill");
    m_bridgeProcessParams.Export(writer, L"_Bridges");
    InitialLeadOutableParams::Export(writer, L"");
    LeadOutZRampableParams::Export(writer, L"");
    LeadOutDirectionableParams::Export(writer, L"");
    writer.WriteEndElement();
}
