#pragma once
// The materials file "QUORMaterialsInfo.prm": line pairs of a material name and its density in g/cm^3, read
// by the estimate and by the editor by rules of their own, and written back by the editor.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The file in the host's data folder: "Orvex/QUORMaterialsInfo.prm".
std::filesystem::path MaterialsFilePath();

// The estimate's list: the densities by name (the last of a repeated name holds, as a 32-bit float) and the
// names in file order, repeats included; and why materials were left out, one text each.
struct MaterialList
{
    std::map<std::wstring, float> densities;
    std::vector<std::wstring> names;
    std::vector<std::wstring> refused;
};

// The estimate's reading: a missing file is first created with "DefaultMaterial" at 1.0 (silently when that
// fails); a density line is its leading decimal number (0 without one); a material whose density is not a
// positive number a 32-bit float holds (0, negative, NaN, infinite, 1e39) is left out and named in `refused`
// with its line; a file without one whole pair gives "DefaultMaterial" at 0. False, the list unchanged, when
// the file cannot be opened or holds more than 16 MiB.
bool ReadMaterialsForEstimate(std::filesystem::path const& path, MaterialList& list);

struct MaterialEntry
{
    std::wstring name;
    double density = 0.0;
};

// Whether the editor takes the line as a number: the characters "0123456789." only (an empty line too).
bool IsMaterialNumber(std::wstring const& line);

// The editor's reading: odd lines names, even lines densities; a numeric name line or a density line that is
// not numeric or not a positive finite number (0, or more digits than a double holds) is refused through
// `refuse` (the name before stays; the density adds nothing); then entries repeating an earlier entry's name
// and density go. Empty for a missing or unreadable file.
std::vector<MaterialEntry> ReadMaterialsForEditor(std::filesystem::path const& path,
                                                  std::function<void()> const& refuse);

// The editor's file: each name "%s\n" and each density "%.6f\n" (one that would be "0.000000" so with the
// digits it needs), lines ending in CR LF; the folder is made when it is missing. False when the file cannot
// be written.
bool WriteMaterials(std::filesystem::path const& path, std::vector<MaterialEntry> const& entries);
