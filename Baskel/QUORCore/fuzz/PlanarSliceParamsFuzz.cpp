// Imports a large-format planar-slice parameter document from arbitrary bytes, as the host application
// reads its parameter file, collecting what the import refuses. Nothing may crash or hang; every refusal
// names an attribute; and what the import kept exports to a document that imports again, into a set of the
// same units, without a refusal and to the same text.
#include "Baskel/Params/XmlImportRefusals.h"
#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "platform/xml/XmlLite.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace
{
void Check(bool condition, char const* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// Imports the first element of the set's name, as the host application does.
void Import(QUORPlanarSliceEngineParams& params, std::string_view document)
{
    auto reader = CreateXmlReader();
    reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
    reader->SetInput(document);
    XmlNodeType type = XmlNodeType_None;
    while (reader->Read(&type) == S_OK)
    {
        wchar_t const* name = nullptr;
        reader->GetLocalName(&name, nullptr);
        if (type == XmlNodeType_Element && name && QUORPlanarSliceEngineParams::className == name)
        {
            params.Import(*reader, L"");
            return;
        }
    }
}

std::string Export(QUORPlanarSliceEngineParams& params)
{
    std::ostringstream out;
    auto writer = CreateXmlWriter();
    writer->SetOutput(&out);
    params.Export(*writer, L"");
    writer->Flush();
    return out.str();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, std::size_t size)
{
    bool const metric = size % 2 == 0;
    QUORPlanarSliceEngineParams params(metric);
    {
        XmlImportRefusals refusals;
        Import(params, std::string_view(reinterpret_cast<char const*>(data), size));
        for (XmlImportRefusal const& r : refusals.List())
            Check(!r.attribute.empty() && !r.reason.empty(), "a refusal names its attribute and reason");
    }
    std::string const first = Export(params);
    // A set built for the same units: the least clearance height is the constructor's, so a document of the
    // other units would have its heights raised to the other least height.
    QUORPlanarSliceEngineParams again(metric);
    XmlImportRefusals refusals;
    Import(again, first);
    Check(refusals.List().empty(), "an exported document imports without a refusal");
    Check(Export(again) == first, "an exported document imports and exports to the same text");
    return 0;
}
