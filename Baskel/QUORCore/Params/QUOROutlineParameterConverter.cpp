/*
 * Rewrites a stored outline file in up to two steps: the first composes a new document from the
 * legacy keys, the second renames controller keys in a file that already has the new element
 * names. Each step reads the file, works on the key map and writes the result back.
 */
#include "Baskel/QUORCore/Params/QUOROutlineParameterConverter.h"

QUOROutlineParameterConverter::QUOROutlineParameterConverter(CString const& path)
    : QUORParameterConverter(path)
{
}

QUOROutlineParameterConverter::~QUOROutlineParameterConverter() = default;

std::wstring QUOROutlineParameterConverter::ConvertToOrvexForMastercam2019()
{
    if (!ReadParameterFile())
        return std::wstring();
    Element engine{L"OutlineEngineParams", {}, {}};
    engine.Attribute(L"numberOfLayers", Verbatim(P + L"topZHeight")).Child(EngineBlock());
    Element document{L"QUOROutlineEngineParams", {}, {}};
    document.Child(OutlineToolpathGroup(L"QUORControllerParams"))
        .Child(SeamGuideElement())
        .Child(ProcessElement())
        .Child(RaftElement())
        .Child(std::move(engine));
    return WriteDocument(document.Text());
}

std::wstring QUOROutlineParameterConverter::UpdateToParamV2()
{
    ModifyXMLDuplicatesToParamV2();
    if (!ReadParameterFile())
        return std::wstring();
    std::wstring const group = L"QUOROutlineEngineParams-QUOROutlineToolpathParams-QUORControllerParams";
    // Copying has to come first, because MoveKeys removes the source entries. A key ending in
    // "QUORControllerParams-primeTime" thus yields one under "_Bridge-" and one under "_Pass-".
    // The closing "-" in the search text keeps the new "_Bridge-" keys from being moved in turn.
    CopyKeys(group + L"-", group + L"_Bridge-");
    MoveKeys(group + L"-", group + L"_Pass-");
    return WriteDocument(ConvertMapToXML());
}
