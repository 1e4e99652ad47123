#pragma once
// The pull-back and lead-out parts that the boundary and outline parameter sets both carry, read and written
// in one order so the two files stay alike.
#include "Baskel/Features/CornerStartAvoidableParams.h"
#include "Baskel/QUORCore/Params/InitialLeadOutableParams.h"
#include "Baskel/QUORCore/Params/LeadOutDirectionableParams.h"
#include "Baskel/QUORCore/Params/LeadOutZRampableParams.h"
#include "Baskel/QUORCore/Params/QUORPullBackableParams.h"

namespace quorparams
{
// P derives from each part; the calls are qualified so each part reads and writes its own element.
template <class P, class Table> void AddLeadOutChildren(Table& children, IXmlReader& reader, P& params)
{
    children.emplace(QUORPullBackableParams::className,
                     [&] { params.QUORPullBackableParams::Import(reader, L""); });
    children.emplace(CornerStartAvoidableParams::className,
                     [&] { params.CornerStartAvoidableParams::Import(reader, L""); });
    children.emplace(InitialLeadOutableParams::className,
                     [&] { params.InitialLeadOutableParams::Import(reader, L""); });
    children.emplace(LeadOutZRampableParams::className,
                     [&] { params.LeadOutZRampableParams::Import(reader, L""); });
    children.emplace(LeadOutDirectionableParams::className,
                     [&] { params.LeadOutDirectionableParams::Import(reader, L""); });
}

template <class P> void ExportLeadOutParts(IXmlWriter& writer, P& params)
{
    params.QUORPullBackableParams::Export(writer, L"");
    params.CornerStartAvoidableParams::Export(writer, L"");
    params.InitialLeadOutableParams::Export(writer, L"");
    params.LeadOutZRampableParams::Export(writer, L"");
    params.LeadOutDirectionableParams::Export(writer, L"");
}
} // namespace quorparams
