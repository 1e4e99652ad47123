#pragma once
// The sets the pass strategies' settings are built from (the strategy's own, smoothing, start-stop overlap),
// read and written as children of the strategy's element in this order.
#include "Baskel/Features/SmoothableParams.h"
#include "Baskel/Features/StartStopOverlapAdjustableParams.h"
#include "Baskel/Strategies/ToolpathParams.h"

namespace passparamsparts
{
template <class Params> void ExportParts(Params& params, IXmlWriter& writer)
{
    params.ToolpathParams::Export(writer, L"");
    params.SmoothableParams::Export(writer, L"");
    params.StartStopOverlapAdjustableParams::Export(writer, L"");
}

template <class Params>
void AddPartImports(Params& params, IXmlReader& reader, IXMLSavable::CallbackTable& children)
{
    children.emplace(ToolpathParams::className,
                     [&params, &reader] { params.ToolpathParams::Import(reader, L""); });
    children.emplace(SmoothableParams::className,
                     [&params, &reader] { params.SmoothableParams::Import(reader, L""); });
    children.emplace(StartStopOverlapAdjustableParams::className,
                     [&params, &reader] { params.StartStopOverlapAdjustableParams::Import(reader, L""); });
}
} // namespace passparamsparts
