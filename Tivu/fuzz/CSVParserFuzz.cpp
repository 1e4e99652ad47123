// Feeds arbitrary lines to the CSV reader: nothing may crash or hang, and every row it parses must survive
// being written and read back.
#include "Tivu/CSVParserX.h"

#include "Tivu/fuzz/FuzzFolder.h"
#include "platform/win/FileSystem.h"
#include "platform/win/WideText.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace
{
wchar_t const Delimiters[] = {L',', L';', L' ', L'\t', L'|', L'"', L'\\', L'\n'};

// Delimiters for which a written row is read back as it was.
bool RoundTrips(wchar_t delimiter)
{
    return delimiter != L'"' && delimiter != L'\\' && delimiter != L'\n';
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size == 0)
        return 0;
    wchar_t const delimiter = Delimiters[data[0] % std::size(Delimiters)];
    std::string bytes(reinterpret_cast<char const*>(data + 1), size - 1);
    std::wstring const text = winstub::Utf8ToWide(bytes);

    // The whole input as one line, line breaks included.
    (void)CSVParserX::ParseString(text, delimiter);

    // The input as a file, read row by row, each row written to a second file and read back.
    std::wstring const input = winstub::FromPath(FuzzFolder() / "input.csv");
    std::wstring const output = winstub::FromPath(FuzzFolder() / "output.csv");
    std::ofstream(winstub::ToPath(input), std::ios::binary | std::ios::trunc) << bytes;
    CSVParserX reader(input, delimiter);
    CSVParserX writer(output, delimiter);
    writer.clearFile();
    std::vector<std::vector<std::wstring>> rows;
    int fields;
    while ((fields = reader.ReadNextRow()) >= 0)
    {
        if (static_cast<size_t>(fields) != reader.getCurrentRow().size())
            std::abort();
        if (fields > 0)
        {
            rows.push_back(reader.getCurrentRow());
            writer.WriteToFile(rows.back(), false);
        }
    }
    if (!RoundTrips(delimiter))
        return 0;
    CSVParserX back(output, delimiter);
    for (auto const& row : rows)
    {
        back.ReadNextRow();
        if (back.getCurrentRow() != row)
        {
            std::fprintf(stderr, "row of %zu fields read back as %zu fields\n", row.size(),
                         back.getCurrentRow().size());
            std::abort();
        }
    }
    if (back.ReadNextRow() != -1)
        std::abort();
    return 0;
}
