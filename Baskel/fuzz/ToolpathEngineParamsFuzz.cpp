// Imports an engine parameter document from arbitrary bytes, as the operation driver does with a stored
// document, then checks that what the import kept exports, imports and exports again to the same text.
#include "Baskel/Params/ToolpathEngineParams.h"
#include "platform/xml/XmlLite.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace
{
class FuzzEngineParams : public ToolpathEngineParams
{
public:
    explicit FuzzEngineParams(bool metric) : ToolpathEngineParams(metric)
    {
        SetMiscInts(std::vector<int>(4, 0));
        SetMiscReals(std::vector<double>(3, 0.0));
    }
    void ExtractToolInformation(ToolInfo&) const override {}
    OperationType GetProcess() override { return OperationType::none; }
    ToolpathOperation GetStrategy() override { return ToolpathOperation::none; }

protected:
    std::vector<BeadParams const*> PossibleBeadDimensions() const override { return {}; }
};

void Import(FuzzEngineParams& params, std::string_view document)
{
    auto reader = CreateXmlReader();
    reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
    reader->SetInput(document);
    // Stand on the first element, past a declaration, comments or white space before it.
    XmlNodeType type = XmlNodeType_None;
    while (reader->Read(&type) == S_OK && type != XmlNodeType_Element)
    {
    }
    params.Import(*reader, L"");
}

std::string Export(FuzzEngineParams& params)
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
    FuzzEngineParams params(metric);
    Import(params, std::string_view(reinterpret_cast<char const*>(data), size));
    std::string const first = Export(params);
    FuzzEngineParams again(!metric);
    Import(again, first);
    if (Export(again) != first)
        std::abort();
    return 0;
}
