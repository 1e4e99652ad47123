/*
 * Builds, copies and stores the settings of the void fill. Two sets of controller settings are
 * involved: the generic part is bound to one that the caller owns, while m_processParams belongs
 * to this object and refers to its bead. Import and Export deal with the generic part and the
 * lead-outs only, so neither set of controller settings passes through this element.
 */
#include "Baskel/QUORCore/Params/QUORVoidToolpathParams.h"

#include "Baskel/QUORCore/Params/QUORToolpathParamsRules.h"
#include "platform/xml/XmlLite.h"

std::wstring const QUORVoidToolpathParams::className = L"QUORVoidToolpathParams";

QUORVoidToolpathParams::QUORVoidToolpathParams(bool metric, QUORControllerParams const& controller)
    : VoidToolpathParams(metric, controller), InitialLeadOutableParams(metric),
      LeadOutZRampableParams(metric), LeadOutDirectionableParams(metric), m_processParams(metric, &Bead())
{
    // Comes after the generic defaults and before the minimum pass length, which is taken from the
    // new width.
    quorparams::SetLargeFormatBead(Bead(), metric);
    minPassLength = Bead().width;
    overlapRatio = 0.07;
    extensionOverlapRatio = 0.0;
}

// There is no BindController call here, unlike in the spiral and thin-wall copies. Source and copy
// share one outside controller, which must outlive both.
QUORVoidToolpathParams::QUORVoidToolpathParams(QUORVoidToolpathParams const& other)
    : VoidToolpathParams(other), InitialLeadOutableParams(other), LeadOutZRampableParams(other),
      LeadOutDirectionableParams(other), m_processParams(other.m_processParams, &Bead())
{
}

QUORVoidToolpathParams::QUORVoidToolpathParams(QUORVoidToolpathParams const& other,
                                               QUORControllerParams const& controller)
    : QUORVoidToolpathParams(other)
{
    // The delegated copy is still bound to the source's controller. Rebinding keeps the void set
    // of a copied owner from depending on the original owner's lifetime.
    BindController(controller);
}

QUORVoidToolpathParams::~QUORVoidToolpathParams() = default;

void QUORVoidToolpathParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    CallbackTable children;
    children.emplace(VoidToolpathParams::className, [&] { VoidToolpathParams::Import(reader, L""); });
    children.emplace(InitialLeadOutableParams::className,
                     [&] { InitialLeadOutableParams::Import(reader, L""); });
    children.emplace(LeadOutZRampableParams::className, [&] { LeadOutZRampableParams::Import(reader, L""); });
    children.emplace(LeadOutDirectionableParams::className,
                     [&] { LeadOutDirectionableParams::Import(reader, L""); });
    ImportChildren(reader, children);
    // Runs after the children, so a positive width replaces any minimum width that was read with
    // it.
    quorparams::ApplyWidthRule(Bead());
    FinishImport(reader, name, true);
}

void QUORVoidToolpathParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    VoidToolpathParams::Export(writer, L"");
    InitialLeadOutableParams::Export(writer, L"");
    LeadOutZRampableParams::Export(writer, L"");
    LeadOutDirectionableParams::Export(writer, L"");
    writer.WriteEndElement();
}
