// Converts a parameter file of arbitrary bytes in place, as the operation driver does before loading it, with
// steps that read the file, edit the map by rules and write it back. Checks that nothing but the file itself
// is left in its folder and that a file that was not converted keeps its bytes.
#include "Baskel/Params/ParameterConverter.h"
#include "platform/win/WideText.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
class FuzzConverter : public ParameterConverter
{
public:
    using ParameterConverter::ParameterConverter;

    std::wstring ConvertToOrvexForMastercam2019() override { return Step(L"2019"); }
    std::wstring UpdateToParamV2() override { return Step(L"V2"); }
    std::wstring ConvertToOrvexForMastercam2021() override { return Step(L"2021"); }

private:
    std::wstring Step(std::wstring const& tag)
    {
        OpenFile();
        CreateXMLReader(m_stream);
        FillParameterMap(m_reader.get());
        Release();
        if (m_parameterMap.empty())
            return std::wstring(); // never replace a document by an empty one
        m_carriedMap[tag] = GetParameter(m_parameterMap.begin()->first);
        ModifyParameterMap({{L"Root-A", L"Root-A_Copy"}, {L"Root", L"$&-Moved"}},
                           {{L"Root-B", L"Root-B_Pass"}, {L"Root-", L"Root-"}}, {L"Root-C", L"Root-A_Copy"});
        std::wstring const text = ConvertMapToXML();
        LowerCase(text);
        SpaceToChar(text, L',');
        FindValue(m_carriedMap, tag);
        WriteXML(text);
        return text;
    }
};

fs::path const& Folder()
{
    static fs::path const folder = []
    {
        char const* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/converter-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

std::string Contents(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    fs::path const file = Folder() / "params.xml";
    std::string const bytes(reinterpret_cast<char const*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    CString const path = winstub::Utf8ToWide(file.string());
    FuzzConverter converter(path);
    ConversionResult const result = converter.UpdateToCurrentParamVersion();
    if (result == ConversionFailed)
        std::abort(); // the folder is writable: every write must succeed
    if (result != Converted && Contents(file) != bytes)
        std::abort();
    FuzzConverter(converter).ConvertToOrvexForMastercam2019();

    int entries = 0;
    for (auto const& entry : fs::directory_iterator(Folder()))
    {
        if (entry.path().filename() != "params.xml")
            std::abort();
        ++entries;
    }
    if (entries != 1)
        std::abort();
    return 0;
}
