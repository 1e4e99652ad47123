/*
 * Builds, copies and stores the settings of the thin-wall passes. As in the spiral set, the
 * generic part is bound to the set's own extruder settings, and those refer to the generic part's
 * bead, so each constructor ties the pair together within its own object. Construction applies the
 * large-format bead, and Import applies the width rule again once the bead has been read.
 */
#include "Baskel/QUORCore/Params/QUORThinWallToolpathParams.h"

#include "Baskel/QUORCore/Params/QUORToolpathParamsRules.h"
#include "platform/xml/XmlLite.h"

std::wstring const QUORThinWallToolpathParams::className = L"QUORThinWallToolpathParams";

// The generic part is bound to m_processParams before that is built; it only keeps the address.
QUORThinWallToolpathParams::QUORThinWallToolpathParams(bool metric, QUORControllerParams const&)
    : ThinWallToolpathParams(metric, m_processParams), QUORPullBackableParams(metric),
      InitialLeadOutableParams(metric), LeadOutZRampableParams(metric), LeadOutDirectionableParams(metric),
      m_processParams(metric, &Bead())
{
    // The bead is changed in place, so the address already given to m_processParams stays valid.
    // It has to happen before the next line, which then yields a minimum pass length of 21 in
    // metric or 0.83 in inches.
    quorparams::SetLargeFormatBead(Bead(), metric);
    minPassLength = Bead().width;
    m_zigZagThinWall = false;
}

QUORThinWallToolpathParams::QUORThinWallToolpathParams(QUORThinWallToolpathParams const& other)
    : ThinWallToolpathParams(other), QUORPullBackableParams(other), InitialLeadOutableParams(other),
      LeadOutZRampableParams(other), LeadOutDirectionableParams(other),
      m_processParams(other.m_processParams, &Bead())
{
    // Without this the copied generic part would keep using the source's extruder settings.
    BindController(m_processParams);
}

QUORThinWallToolpathParams::~QUORThinWallToolpathParams() = default;

void QUORThinWallToolpathParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    // The pull-back part has no entry here and is not written by Export, so its values in this
    // object are untouched by an import.
    CallbackTable children;
    children.emplace(QUORControllerParams::className, [&] { m_processParams.Import(reader, L""); });
    children.emplace(ThinWallToolpathParams::className, [&] { ThinWallToolpathParams::Import(reader, L""); });
    children.emplace(InitialLeadOutableParams::className,
                     [&] { InitialLeadOutableParams::Import(reader, L""); });
    children.emplace(LeadOutZRampableParams::className, [&] { LeadOutZRampableParams::Import(reader, L""); });
    children.emplace(LeadOutDirectionableParams::className,
                     [&] { LeadOutDirectionableParams::Import(reader, L""); });
    ImportChildren(reader, children);
    // Must wait until the children are read, since it overrides the minimum width they supply. A
    // width of 12 with a minimum of 8 ends as 12 and 12; a width of 0 leaves the 8 alone.
    quorparams::ApplyWidthRule(Bead());
    FinishImport(reader, name, true);
}

void QUORThinWallToolpathParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    m_processParams.Export(writer, L"");
    ThinWallToolpathParams::Export(writer, L"");
    InitialLeadOutableParams::Export(writer, L"");
    LeadOutZRampableParams::Export(writer, L"");
    LeadOutDirectionableParams::Export(writer, L"");
    writer.WriteEndElement();
}
