/*
 * Turns a set of operations into a volume and path lengths, turns a volume into a mass, and keeps
 * the dialog's last choices in a small text file. Sum supplies the volume that MassOf weighs and
 * MassText formats. Toolpaths are parsed on demand, so the first Sum over an operation is the slow
 * one. The two state functions share nothing with these but agree on the order of the three lines.
 */
#include "QUORPrintInfo/PrintEstimate.h"

#include "Dravin/DravinGeneric/nci/NCIParser.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/win/FileSystem.h"
#include "platform/win/RegularFile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

std::unordered_map<std::int32_t, MassUnit> const& MassUnits()
{
    // The factors multiply grams: 500 g give 0.5 under key 0 and 1.1025 under key 2.
    static std::unordered_map<std::int32_t, MassUnit> const units{
        {1, {1.0, 4}}, {0, {0.001, 2}}, {2, {0.002205, 3}}, {3, {0.035274, 5}}};
    return units;
}

double MassOf(double volume, bool metric, double density, MassUnit const& unit)
{
    // 1000 mm^3 make 1 cm^3 and an inch is 2.54 cm: 20000 mm^3 at 7.85 g/cm^3 weigh 157 g.
    double const cubicCentimetres = metric ? volume / 1000.0 : volume * 2.54 * 2.54 * 2.54;
    return cubicCentimetres * density * unit.factor;
}

std::wstring MassText(double mass)
{
    wchar_t text[64];
    std::swprintf(text, 64, L"%.2f", mass);
    return text;
}

OperationFigures OperationEstimates::Sum(std::vector<std::int32_t> const& operations)
{
    OperationFigures sum;
    for (std::int32_t id : operations)
    {
        // m_volume alone tells whether an operation was read, so all four maps must be filled
        // together. A repeated id is parsed once but added each time.
        if (!m_volume.count(id))
        {
            hourglass_cursor();
            std::vector<std::int32_t> const one{id};
            NCIParser parser(one);
            parser.CalcToolpathInfo();
            restore_cursor();
            ++m_parses;
            m_volume[id] = parser.GetTotalVolume();
            m_total[id] = parser.TotalToolpathLength();
            m_printing[id] = parser.PrintPathLength();
            m_nonPrinting[id] = m_total[id] - m_printing[id];
        }
        sum.volume += m_volume[id];
        sum.totalLength += m_total[id];
        sum.printingLength += m_printing[id];
        sum.nonPrintingLength += m_nonPrinting[id];
    }
    return sum;
}

std::filesystem::path PrintInfoStatePath()
{
    return winstub::ToPath(GetMastercamApp()->GetDirectory(3)) / "Orvex" / "Temp" / "QUORPrintInfo.prm";
}

void ReadPrintInfoState(std::filesystem::path const& path, PrintInfoState& state)
{
    // Only a regular file of a state's size, as if missing otherwise: a FIFO in its place waited for a
    // writer for ever, a sparse file was one line held whole.
    std::ifstream file;
    if (!winstub::OpenRegularFile(path, file))
        return;
    file.seekg(0, std::ios::end);
    std::streamoff const size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (size < 0 || size > (1 << 20))
        return;
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line))
        lines.push_back(line);
    auto const value = [&](std::size_t i) { return i < lines.size() ? std::atoi(lines[i].c_str()) : 0; };
    for (auto [index, slot] : {std::pair<std::size_t, std::int32_t*>{0, &state.inchUnit}, {1, &state.metricUnit}})
    {
        int const position = value(index);
        if (position >= 0 && position <= 3)
            *slot = position;
    }
    if (lines.size() > 2)
        state.material = std::max(value(2), 0);
}

void WritePrintInfoState(std::filesystem::path const& path, PrintInfoState const& state)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    // Binary mode keeps the CR LF below from being translated again.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return;
    file << state.inchUnit << "\r\n" << state.metricUnit << "\r\n" << state.material << "\r\n";
}
