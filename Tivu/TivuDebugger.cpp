/*
 * Keeps debug switches as bit masks, one mask for each group of options, and stores them in a text
 * file of "NAME = 1" lines. SetDebugPath has to come first: it settles the file's location and
 * loads it through ReadOptions, and SaveOptions does nothing until a location is known. The name
 * tables built in the constructor drive both directions, so reading and writing agree on names and
 * bits. Besides the switches, the shared instance collects geometry records and holds a separate
 * folder path for the slicer.
 */
#include "Tivu/TivuDebugger.h"

#include "platform/win/FileSystem.h"
#include "platform/win/WideText.h"

#include <exception>
#include <fstream>
#include <utility>

namespace
{
// Plain ASCII letters only. ReadOptions uses it on a line's first character, which is how headings
// beginning with an asterisk, blank lines and indented lines are passed over.
bool IsLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

bool IsWhite(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f';
}

// Text made up of white space alone comes back empty, as the two ends meet. The set includes the
// carriage return, which stays on lines read in binary mode from a file with Windows line ends.
std::wstring Trimmed(std::wstring const& text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && IsWhite(text[b]))
        ++b;
    while (e > b && IsWhite(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}
} // namespace

// Constructed on the first call, so the name tables exist before an option can be read.
TivuDebugger& TivuDebugger::Instance()
{
    static TivuDebugger instance;
    return instance;
}

// A name's number is its bit within its own group, so 4 means something different in each table. A
// new entry needs the next unused power of two and a name that no other group uses. The names are
// also the keys in the options file, so renaming one makes its existing lines unknown.
TivuDebugger::TivuDebugger()
    : m_slicerOptionNames{{L"OUTPUT_FAILED_CONTOURS_GEOMETRY", 1},  {L"OUTPUT_GOOD_CONTOURS_GEOMETRY", 2},
                          {L"OUTPUT_FAILED_CONTOURS_FILES", 4},     {L"OUTPUT_GOOD_CONTOURS_FILES", 8},
                          {L"OUTPUT_FAILED_SLICE_FACET_FILES", 16}, {L"OUTPUT_GOOD_SLICE_FACET_FILES", 32}},
      m_toolpathGenerationOptionNames{{L"OUTPUT_COMMENTS", 1}, {L"SHOW_ORIGINAL_SURFACES", 2}},
      m_thinWallOptionNames{{L"PROJECTIONS_RAW", 1},
                            {L"PROJECTIONS_USED", 2},
                            {L"GRAPH_EDGES_RAW", 4},
                            {L"GRAPH_EDGES_FINAL", 8},
                            {L"TW_REMAINING_SURFACES", 16}},
      m_boundaryOptionNames{{L"INPUT_SURFACES", 1},       {L"OUTER_STOCK_OFFSET", 2},
                            {L"INNER_STOCK_OFFSET", 4},   {L"RAW_BEAD_PATHS", 8},
                            {L"SMOOTHED_BEAD_PATHS", 16}, {L"REMAINING_SURFACES", 32},
                            {L"INTERMEDIATE_OFFSETS", 64}},
      m_surfaceOutlineOptionNames{{L"BOUNDARY_BOXES", 1}},
      m_toolpathInterfaceOptionNames{{L"PULL_BACK", 1}, {L"OUTPUT_RETRACTS", 2}, {L"OUTPUT_APPROACHES", 4}},
      m_fillOptionNames{{L"SHOW_FILL_INPUT", 1},
                        {L"SHOW_INPUT_COVERAGE WITH OVERLAP", 2},
                        {L"SHOW_FILL_ROWS", 4},
                        {L"SHOW_FILL_LINE_PLACEMENT_AREA", 8},
                        {L"SHOW_FILL_BRIDGES", 16},
                        {L"SHOW_FILL_SIDE_OVERLAP_SURFACE", 32},
                        {L"SHOW_FILL_REGIONS", 64},
                        {L"SHOW_CRITICAL_FILL_LINES", 128},
                        {L"SHOW_FILL_BEAD_PATHS", 256},
                        {L"SHOW_FILL_REMAINING_SURFACES", 512},
                        {L"SHOW_FILL_END_OVERLAP_AREAS", 1024}},
      m_voidOptionNames{{L"SHOW_VOID_INPUT", 1},
                        {L"SHOW_TRIMMED_BREADTH_LINES", 2},
                        {L"SHOW_VOID_TOOLPATH", 4},
                        {L"SHOW_VOID_WIDTH_TESTS", 8}},
      m_radialOptionNames{{L"OUTPUT_PLANAR_RADIAL", 1}, {L"OUTPUT_RADIAL", 2}},
      m_researchOptionNames{{L"VOID_RESULTANT_ANALYSIS", 1}, {L"VOID_OPTIMIZATION", 2}}
{
}

TivuDebugger::TivuDebugger(TivuDebugger const& other) = default;
TivuDebugger& TivuDebugger::operator=(TivuDebugger const& other) = default;
TivuDebugger::~TivuDebugger() = default;

void TivuDebugger::SetDebugPath(std::wstring const& folder)
{
    try
    {
        // The options path is assigned after the folder is known to exist. If the folder cannot be
        // made, the former path and switches stay in force.
        std::wstring debugFolder = folder + L"/debug";
        if (!winstub::PathIsDirectory(debugFolder) && !winstub::CreateDirectoryTree(debugFolder))
            return;
        m_optionsFilePath = debugFolder + L"/debug_options.txt";
        ReadOptions();
    }
    catch (std::exception const&)
    {
    }
}

void TivuDebugger::ReadOptions()
{
    if (!winstub::PathFileExists(m_optionsFilePath))
        return;
    std::ifstream file(winstub::ToPath(m_optionsFilePath), std::ios::binary);
    // Lookup order of the groups; the names are unique, so it decides nothing.
    std::pair<OptionNames const*, uint32_t*> const groups[] = {
        {&m_slicerOptionNames, &m_slicerOptions},
        {&m_toolpathGenerationOptionNames, &m_toolpathGenerationOptions},
        {&m_thinWallOptionNames, &m_thinWallOptions},
        {&m_surfaceOutlineOptionNames, &m_surfaceOutlineOptions},
        {&m_toolpathInterfaceOptionNames, &m_toolpathInterfaceOptions},
        {&m_boundaryOptionNames, &m_boundaryOptions},
        {&m_fillOptionNames, &m_fillOptions},
        {&m_voidOptionNames, &m_voidOptions},
        {&m_radialOptionNames, &m_radialOptions},
        {&m_researchOptionNames, &m_researchOptions}};
    std::string bytes;
    while (std::getline(file, bytes))
    {
        std::wstring line = winstub::Utf8ToWide(bytes);
        if (line.empty() || !IsLetter(line[0]))
            continue;
        std::size_t equals = line.find(L'=');
        if (equals == std::wstring::npos)
            continue;
        std::wstring name = Trimmed(line.substr(0, equals));
        std::wstring value = Trimmed(line.substr(equals + 1));
        if (value.empty() || std::wstring_view(L"1TtYy").find(value[0]) == std::wstring_view::npos)
            continue;
        for (auto const& [names, bits] : groups)
        {
            auto it = names->find(name);
            if (it != names->end())
            {
                *bits |= it->second;
                break;
            }
        }
    }
}

void TivuDebugger::SaveOptions()
{
    try
    {
        if (m_optionsFilePath.empty())
            return;
        if (winstub::PathFileExists(m_optionsFilePath) &&
            !winstub::MoveFile(m_optionsFilePath, m_optionsFilePath + L".bak", true))
            return;
        std::ofstream file(winstub::ToPath(m_optionsFilePath),
                           std::ios::out | std::ios::trunc | std::ios::binary);
        if (!file)
            return;
        struct Group
        {
            char const* heading;
            OptionNames const* names;
            uint32_t bits;
        };
        Group const groups[] = {
            {"**Slicer debug options**", &m_slicerOptionNames, m_slicerOptions},
            {"**Toolpath Generation debug options**", &m_toolpathGenerationOptionNames,
             m_toolpathGenerationOptions},
            {"**ThinWall debug options**", &m_thinWallOptionNames, m_thinWallOptions},
            {"**Boundary debug options**", &m_boundaryOptionNames, m_boundaryOptions},
            {"**Surface outline debug options**", &m_surfaceOutlineOptionNames, m_surfaceOutlineOptions},
            {"**Toolpath interface debug options**", &m_toolpathInterfaceOptionNames,
             m_toolpathInterfaceOptions},
            {"**Fill debug options**", &m_fillOptionNames, m_fillOptions},
            {"**Void debug options**", &m_voidOptionNames, m_voidOptions},
            {"**Radial debug options**", &m_radialOptionNames, m_radialOptions},
            {"**Research debug options**", &m_researchOptionNames, m_researchOptions}};
        bool first = true;
        for (Group const& group : groups)
        {
            if (!first)
                file << "\n";
            first = false;
            file << group.heading << "\n" << std::flush;
            for (auto const& [name, bit] : *group.names)
                file << winstub::WideToUtf8(name) << " = " << ((group.bits & bit) ? '1' : '0') << "\n"
                     << std::flush;
        }
    }
    catch (std::exception const&)
    {
    }
}

void TivuDebugger::AddGeometry(TivuDebugGeometry const& record)
{
    m_geometry.push_back(record);
}

void TivuDebugger::ClearGeometry()
{
    m_geometry.clear();
}

std::vector<TivuDebugger::TivuDebugGeometry>& TivuDebugger::GetGeometry()
{
    return m_geometry;
}

void TivuDebugger::SetSlicerDebugPath(std::wstring folder)
{
    m_slicerDebugPath = std::move(folder);
}

std::wstring TivuDebugger::GetSlicerDebugPath()
{
    return m_slicerDebugPath;
}
