#include "platform/host/app/PlanarSliceJob.h"

#include "Baskel/Toolpath/TpLayer.h"
#include "Slicer/Slicer.h"
#include "platform/host/app/SlicerMessagesMuted.h"
#include "platform/win/FileSystem.h"
#include "platform/xml/XmlLite.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace
{
std::wstring LocalName(IXmlReader& reader)
{
    wchar_t const* name = nullptr;
    reader.GetLocalName(&name, nullptr);
    return name ? name : L"";
}

std::unique_ptr<IXmlReader> ReaderFor(std::string const& bytes)
{
    auto reader = CreateXmlReader();
    reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
    reader->SetInput(bytes);
    return reader;
}

// The first failure of a pass over the whole document, as "line L, column C"; empty for a sound document.
std::wstring FirstXmlFault(std::string const& bytes)
{
    auto reader = ReaderFor(bytes);
    XmlNodeType type = XmlNodeType_None;
    HRESULT hr = S_OK;
    bool anyElement = false;
    while ((hr = reader->Read(&type)) == S_OK)
        anyElement = anyElement || type == XmlNodeType_Element;
    if (hr == S_FALSE && anyElement)
        return L"";
    if (hr == S_FALSE)
        return L"no element";
    uint32_t line = 0, column = 0;
    reader->GetLineNumber(&line);
    reader->GetLinePosition(&column);
    return L"not well-formed XML at line " + std::to_wstring(line) + L", column " + std::to_wstring(column);
}

bool Positive(double value)
{
    return std::isfinite(value) && value > 0.0;
}

} // namespace

bool LoadPlanarSliceParams(std::wstring const& path, QUORPlanarSliceEngineParams& params, std::wstring& error)
{
    std::ifstream in(winstub::ToPath(path), std::ios::binary);
    if (!in)
    {
        error = L"cannot open the parameter file " + path;
        return false;
    }
    std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
    {
        error = L"cannot read the parameter file " + path;
        return false;
    }
    std::wstring const fault = FirstXmlFault(bytes);
    if (!fault.empty())
    {
        error = L"the parameter file " + path + L" is not usable: " + fault;
        return false;
    }
    auto reader = ReaderFor(bytes);
    XmlNodeType type = XmlNodeType_None;
    while (reader->Read(&type) == S_OK)
    {
        if (type == XmlNodeType_Element && LocalName(*reader) == QUORPlanarSliceEngineParams::className)
        {
            params.Import(*reader, L"");
            return true;
        }
    }
    error =
        L"the parameter file " + path + L" holds no " + QUORPlanarSliceEngineParams::className + L" element";
    return false;
}

bool CheckPlanarSliceParams(QUORPlanarSliceEngineParams const& params, std::wstring& error)
{
    struct Check
    {
        double value;
        wchar_t const* name;
    };
    Check const checks[] = {
        {params.LayerHeight(), L"layer height"},
        {params.ChordTol(), L"chord tolerance"},
        {params.SurfaceTolerance(), L"surface tolerance"},
        {params.GetcBoundaryParams().BeadWidth(), L"boundary bead width"},
        {params.GetcFillParams().BeadWidth(), L"fill bead width"},
    };
    for (Check const& check : checks)
    {
        if (!Positive(check.value))
        {
            std::wostringstream text;
            text << L"bad parameters: the " << check.name << L" must be a positive number, not "
                 << check.value;
            error = text.str();
            return false;
        }
    }
    return true;
}

std::vector<Slice> SlicePart(std::vector<STLFacet> const& facets, QUORPlanarSliceEngineParams const& params)
{
    SlicerMessagesMuted muted;
    Slicer slicer(params.SurfaceTolerance(), params.GetSmallestBeadWidth(), params.unionForStock, nullptr,
                  params.slicingSolids, false);
    slicer.m_snapStartToLayerGrid = params.sliceRelativeToPartOrigin;
    std::vector<Slice> slices;
    // A slicing that fails simply gives no layer.
    if (slicer.sliceModel(std::wstring(), params.LayerHeight(), params.BuildPlane(), params.Origin(),
                          params.sliceWholePart, params.MinZ(), params.MaxZ(), MergeFromBoth, &facets))
        slices = slicer.getLayers(params.Metric() ? 0.025 : 0.001, params.STLStitchingGap(),
                                  params.expectCirclesAboutZ);
    for (std::size_t i = 0; i < slices.size(); ++i)
    {
        slices[i].m_layerIndex = static_cast<int64_t>(i);
        slices[i].m_plane = params.BuildPlane();
        slices[i].m_origin = params.Origin();
    }
    return slices;
}

ToolpathTotals SumToolpath(HostLayerList const& layers)
{
    ToolpathTotals totals;
    for (auto const& layer : layers)
    {
        if (!layer)
            continue;
        ++totals.layers;
        totals.sections += layer->Sections().size();
        for (auto const& section : layer->Sections())
            totals.segments += section ? section->Segments().size() : 0;
        double length = 0.0, time = 0.0;
        layer->LayerReport(length, time, true);
        totals.beadLength += length;
        totals.seconds += layer->CalculateTime();
    }
    return totals;
}
