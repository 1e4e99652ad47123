/*
 * Takes a planar slicing job from its parameter file to slices, and adds up the figures of
 * toolpath layers. A load reads the file's bytes once and walks them twice, first for sound markup
 * and then to import the parameters, so broken markup is refused before any parameter changes. The
 * checks turn a refusal text into a yes or no. The SlicePart overloads differ only in how they
 * hand over the facets; one shared routine sets up the slicer, runs it and stamps the slices.
 * Slicing watches a global cancel flag, so a run can be ended while it is inside the slicer.
 */
#include "platform/host/app/PlanarSliceJob.h"

#include "Baskel/BaskelGlobals.h"
#include "Baskel/Params/XmlImportRefusals.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Slicer/Slicer.h"
#include "Slicer/SlicingLimits.h"
#include "platform/host/app/CamHostOptions.h"
#include "platform/host/app/SlicerMessagesMuted.h"
#include "platform/win/FileSystem.h"
#include "platform/win/RegularFile.h"
#include "platform/win/WideText.h"
#include "platform/xml/XmlLite.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace
{
// The name is copied out of the reader, so it stays good after the next Read; a null name gives an
// empty string.
std::wstring LocalName(IXmlReader& reader)
{
    wchar_t const* name = nullptr;
    reader.GetLocalName(&name, nullptr);
    return name ? name : L"";
}

// Both passes of a load get their reader here, so they start at the first byte and refuse a
// document type declaration alike. The bytes have to outlive the reader, as they do in both
// callers.
std::unique_ptr<IXmlReader> ReaderFor(std::string const& bytes)
{
    auto reader = CreateXmlReader();
    reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
    reader->SetInput(bytes);
    return reader;
}

// Any code without a wording of its own reads as malformed markup, so a failure always has a text.
std::wstring FaultText(HRESULT hr)
{
    switch (hr)
    {
    case MX_E_INPUTEND:
        return L"the document ends inside markup";
    case MX_E_ENCODING:
        return L"a byte that is not UTF-8 text";
    case WC_E_ELEMENTMATCH:
        return L"an end tag that closes no open element";
    case WC_E_DUPLICATEATTRIBUTE:
        return L"an attribute given twice";
    case WC_E_ENTITYREF:
        return L"an unknown or malformed entity reference";
    case WC_E_DTDPROHIBITED:
        return L"a document type declaration, which is not read";
    case WC_E_MULTIPLEROOTS:
        return L"a second root element";
    case MX_E_NESTING:
        return L"elements nested too deep";
    default:
        return L"malformed markup";
    }
}

// The first failure of a pass over the whole document, with the line and column where it lies; empty for a
// sound document.
std::wstring FirstXmlFault(std::string const& bytes)
{
    auto reader = ReaderFor(bytes);
    XmlNodeType type = XmlNodeType_None;
    HRESULT hr = S_OK;
    // A document of comments alone also reaches its end without a failure; this flag tells it from
    // one with content.
    bool anyElement = false;
    // Read answers S_OK for a node, S_FALSE at the end and an error code otherwise. The loop runs
    // to the very end, so a fault behind the parameter element is found too.
    while ((hr = reader->Read(&type)) == S_OK)
        anyElement = anyElement || type == XmlNodeType_Element;
    if (hr == S_FALSE && anyElement)
        return L"";
    if (hr == S_FALSE)
        return L"no element";
    uint32_t line = 0, column = 0;
    reader->GetLineNumber(&line);
    reader->GetLinePosition(&column);
    return L"not well-formed XML at line " + std::to_wstring(line) + L", column " + std::to_wstring(column) +
           L": " + FaultText(hr);
}

} // namespace

// The caller's params stay as they were when the file cannot be read, is malformed or lacks the
// element. When values are refused, the import has already run on them, so they may be partly set
// after that false answer.
bool LoadPlanarSliceParams(std::wstring const& path, QUORPlanarSliceEngineParams& params, std::wstring& error,
                           std::vector<std::wstring>* warnings)
{
    // A folder would open and then fail inside the stream's read, with no word of the path.
    if (std::wstring const problem = FileReadProblem(path); !problem.empty())
    {
        error = L"cannot open the parameter file " + path + L": " + problem;
        return false;
    }
    // Read from the descriptor that was tested, within a limit: a sparse file of gigabytes was read whole
    // until memory ran out.
    std::string bytes;
    std::string why;
    if (!winstub::ReadRegularFile(winstub::ToPath(path), CamHostMaxParameterFileBytes, bytes, &why))
    {
        error = L"cannot read the parameter file " + path + L": " + winstub::Utf8ToWide(why);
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
        // The first element of this name is taken at whatever depth it lies, and both outcomes
        // return, so a second one is not imported.
        if (type == XmlNodeType_Element && LocalName(*reader) == QUORPlanarSliceEngineParams::className)
        {
            // Stands before the import and is asked after it. Import is not handed this object, so
            // the order of the two lines matters.
            XmlImportRefusals refusals;
            params.Import(*reader, L"");
            // The warnings go out before the refusals are looked at, so a caller gets them for a
            // refused file as well; a null pointer drops them.
            if (warnings)
            {
                for (XmlUnreadName const& unread : refusals.Unread())
                {
                    std::wstring const place = unread.line > 0 ? L" (line " + std::to_wstring(unread.line) + L")"
                                                               : std::wstring();
                    warnings->push_back(
                        L"the parameter file " + path + L": " +
                        (unread.child ? L"element " + unread.name + L" in " + unread.element + place +
                                            L" is read by no parameter set; it is passed over"
                                      : unread.element + L" " + unread.name + L"=\"" + unread.value + L"\"" +
                                            place + L" is read by no parameter set; its value is not used"));
                }
            }
            if (refusals.List().empty())
                return true;
            std::wstring lines = refusals.Text();
            // Indents the lines after the first. The step of 3 passes the newline and two spaces
            // just put in; without it the same newline would be found forever. In "a\nb" the
            // newline lies at 1, and the search goes on at 4, on the "b".
            for (std::size_t at = 0; (at = lines.find(L'\n', at)) != std::wstring::npos; at += 3)
                lines.replace(at, 1, L"\n  ");
            error = L"the parameter file " + path + L" holds values that cannot be used:\n  " + lines;
            return false;
        }
    }
    error =
        L"the parameter file " + path + L" holds no " + QUORPlanarSliceEngineParams::className + L" element";
    return false;
}

// The text is the verdict: empty means accepted, so an earlier message in error is cleared on
// success.
bool CheckPlanarSliceParams(QUORPlanarSliceEngineParams const& params, std::wstring& error)
{
    error = PlanarSliceParamsRefusal(params);
    return error.empty();
}

bool CheckSlicingWork(std::vector<STLFacet> const& facets, QUORPlanarSliceEngineParams const& params,
                      std::wstring& error)
{
    error = PlanarSliceWorkRefusal(facets, params);
    return error.empty();
}

bool CheckSlicingWork(FacetSource const& facets, QUORPlanarSliceEngineParams const& params,
                      std::wstring& error)
{
    error = PlanarSliceWorkRefusal(facets, params);
    return error.empty();
}

namespace
{
// The slicer set up as the operation sets it up; `load` hands it the facets and slices.
template <typename Load>
std::vector<Slice> SliceWithPartSlicer(QUORPlanarSliceEngineParams const& params, SlicingNotes* notes,
                                       Load&& load)
{
    // Declared before the slicer and so destroyed after it, which keeps it in force for the
    // slicer's whole life.
    SlicerMessagesMuted muted;
    Slicer slicer(params.SurfaceTolerance(), params.GetSmallestBeadWidth(), params.unionForStock, nullptr,
                  params.slicingSolids, false);
    // These settings come before load is called, since load does the slicing.
    slicer.m_snapStartToLayerGrid = params.sliceRelativeToPartOrigin;
    slicer.m_releaseFacetsOnceContoured = true;
    // The same stitching gap goes to getLayers below; the two are to be changed together.
    slicer.BuildLayersAsContoured(params.STLStitchingGap());
    slicer.SetCancelFlag(&g_endTivuToolpathProcessing);
    std::vector<Slice> slices;
    // A slicing that fails simply gives no layer.
    if (load(slicer))
        slices = slicer.getLayers(params.Metric() ? 0.025 : 0.001, params.STLStitchingGap(),
                                  params.expectCirclesAboutZ);
    // Taken after getLayers, so the notes can cover both steps, and taken for a failed slicing
    // too, where the slices are empty.
    if (notes)
        *notes = slicer.Notes();
    // The index is the slice's place in the answered list, not a height: three slices get 0, 1 and
    // 2.
    for (std::size_t i = 0; i < slices.size(); ++i)
    {
        slices[i].m_layerIndex = static_cast<int64_t>(i);
        slices[i].m_plane = params.BuildPlane();
        slices[i].m_origin = params.Origin();
    }
    return slices;
}
} // namespace

// The slicer gets a pointer to the caller's facets, which must stay alive until this returns.
std::vector<Slice> SlicePart(std::vector<STLFacet> const& facets, QUORPlanarSliceEngineParams const& params,
                             SlicingNotes* notes)
{
    return SliceWithPartSlicer(params, notes,
                               [&](Slicer& slicer)
                               {
                                   return slicer.sliceModel(std::wstring(), params.LayerHeight(),
                                                            params.BuildPlane(), params.Origin(),
                                                            params.sliceWholePart, params.MinZ(),
                                                            params.MaxZ(), MergeFromBoth, &facets);
                               });
}

// For a caller done with its facets: they are handed on to the slicer, and the vector's content is
// not to be relied on afterwards.
std::vector<Slice> SlicePart(std::vector<STLFacet>&& facets, QUORPlanarSliceEngineParams const& params,
                             SlicingNotes* notes)
{
    return SliceWithPartSlicer(params, notes,
                               [&](Slicer& slicer)
                               {
                                   // The named parameter is an lvalue inside the lambda, so it
                                   // needs std::move again to be passed on as a temporary.
                                   return slicer.sliceModel(std::wstring(), params.LayerHeight(),
                                                            params.BuildPlane(), params.Origin(),
                                                            params.sliceWholePart, params.MinZ(),
                                                            params.MaxZ(), MergeFromBoth, std::move(facets));
                               });
}

std::vector<Slice> SlicePart(FacetSource const& facets, QUORPlanarSliceEngineParams const& params,
                             SlicingNotes* notes)
{
    return SliceWithPartSlicer(params, notes,
                               [&](Slicer& slicer)
                               {
                                   return slicer.sliceModel(facets, params.LayerHeight(), params.BuildPlane(),
                                                            params.Origin(), params.sliceWholePart,
                                                            params.MinZ(), params.MaxZ(), MergeFromBoth);
                               });
}

// Null entries are skipped and not counted, so a list of two layers and a null gives 2 layers.
ToolpathTotals SumToolpath(HostLayerList const& layers)
{
    ToolpathTotals totals;
    for (auto const& layer : layers)
    {
        if (layer)
            AddTotals(totals, LayerTotals(*layer));
    }
    return totals;
}

// Only the length is taken from the report; the seconds come from CalculateTime in the overload
// below.
ToolpathTotals LayerTotals(TpLayer& layer)
{
    double length = 0.0, time = 0.0;
    layer.LayerReport(length, time, true);
    return LayerTotals(layer, length);
}

// Spares the report for a caller that already has the length, which is taken as given and must
// belong to this layer.
ToolpathTotals LayerTotals(TpLayer& layer, double beadLength)
{
    ToolpathTotals share;
    share.layers = 1;
    share.sections = layer.Sections().size();
    // A null section counts as a section but adds no segments: sections of 4 and 6 segments with a
    // null between them give 3 sections and 10 segments.
    for (auto const& section : layer.Sections())
        share.segments += section ? section->Segments().size() : 0;
    share.beadLength = beadLength;
    share.seconds = layer.CalculateTime();
    return share;
}

// SumToolpath gathers its result through here alone, so a field added to the totals needs a line
// here or it is lost from the sum.
void AddTotals(ToolpathTotals& totals, ToolpathTotals const& share)
{
    totals.layers += share.layers;
    totals.sections += share.sections;
    totals.segments += share.segments;
    totals.beadLength += share.beadLength;
    totals.seconds += share.seconds;
}
