/*
 * Produces current-layout documents from stored surface-outline files by two routes. One assembles
 * a new element tree from the legacy values, the other writes the key map back out as XML. Both
 * depend on ReadParameterFile having filled the values first, and return an empty string if it
 * fails.
 */
#include "Baskel/QUORCore/Params/QUORSurfaceOutlineParameterConverter.h"

QUORSurfaceOutlineParameterConverter::QUORSurfaceOutlineParameterConverter(CString const& path)
    : QUORParameterConverter(path)
{
}

QUORSurfaceOutlineParameterConverter::~QUORSurfaceOutlineParameterConverter() = default;

std::wstring QUORSurfaceOutlineParameterConverter::ConvertToOrvexForMastercam2019()
{
    if (!ReadParameterFile())
        return std::wstring();
    // The tree is built from the inside out: topLayers and engine are moved into their parents, so
    // each must be complete by then and not be used afterwards.
    Element topLayers{L"TopLayerableParams", {}, {}};
    topLayers.Attribute(L"numTopLayers", Verbatim(BP + L"topLayers"));
    Element engine{L"SurfaceOutlineEngineParams", {}, {}};
    engine.Attribute(L"numberOfLayers", Verbatim(P + L"topZHeight"))
        .Child(EngineBlock())
        .Child(SlicerElement(false))
        .Child(std::move(topLayers));
    Element document{L"QUORSurfaceOutlineEngineParams", {}, {}};
    document.Child(OutlineToolpathGroup(L"QUORControllerParams_Pass"))
        .Child(SeamGuideElement())
        .Child(ProcessElement())
        .Child(RaftElement())
        .Child(std::move(engine));
    return WriteDocument(document.Text());
}

std::wstring QUORSurfaceOutlineParameterConverter::UpdateToParamV2()
{
    // Runs before the read, so that changes an override makes to the file are picked up by it.
    ModifyXMLDuplicatesToParamV2();
    if (!ReadParameterFile())
        return std::wstring();
    return WriteDocument(ConvertMapToXML());
}
