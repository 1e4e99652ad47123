#pragma once
// What the slicing engines' settings share: the engine, slicing, top-layer and seam sets they are built from,
// read and written as children of the engine's element, and the tool information and beads their strategy
// settings give.
#include "Baskel/Params/SeamAvoidableParams.h"
#include "Baskel/Params/SlicerParams.h"
#include "Baskel/Params/ToolpathEngineParams.h"
#include "Baskel/Params/TopLayerableParams.h"

#include <vector>

class ToolpathParams;

namespace sliceengineparts
{
// The four sets as children: engine, slicing, top layers, seam avoidance.
template <class Params> void ExportParts(Params& params, IXmlWriter& writer)
{
    params.ToolpathEngineParams::Export(writer, L"");
    params.SlicerParams::Export(writer, L"");
    params.TopLayerableParams::Export(writer, L"");
    params.SeamAvoidableParams::Export(writer, L"");
}

// The import of each of the four sets, under its element name.
template <class Params>
void AddPartImports(Params& params, IXmlReader& reader, IXMLSavable::CallbackTable& children)
{
    children.emplace(ToolpathEngineParams::className,
                     [&params, &reader] { params.ToolpathEngineParams::Import(reader, L""); });
    children.emplace(SlicerParams::className,
                     [&params, &reader] { params.SlicerParams::Import(reader, L""); });
    children.emplace(TopLayerableParams::className,
                     [&params, &reader] { params.TopLayerableParams::Import(reader, L""); });
    children.emplace(SeamAvoidableParams::className,
                     [&params, &reader] { params.SeamAvoidableParams::Import(reader, L""); });
}

// The bead width and travel speed of one strategy's settings.
void ExtractToolInformation(ToolpathParams const& passes, ToolpathEngineParams::ToolInfo& info);

// The beads of the boundary and fill settings that are switched on, boundary first.
std::vector<BeadParams const*> SwitchedOnBeads(ToolpathParams const& boundary, ToolpathParams const& fill);
} // namespace sliceengineparts
