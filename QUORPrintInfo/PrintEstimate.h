#pragma once
// The print information estimate: the mass units, the per-operation caches of volume and path lengths, the
// mass of a volume of a material, and the state file that remembers the units and the material.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

struct MassUnit
{
    double factor = 1.0; // grams to this unit
    std::int32_t textId = 0;
};

// Keys 1 "g", 0 "kg", 2 "lbs.", 3 "oz"; the list shows them in the order of kMassUnitListKeys.
std::unordered_map<std::int32_t, MassUnit> const& MassUnits();
inline constexpr std::int32_t kMassUnitListKeys[] = {1, 0, 2, 3};

// The mass of a volume in cubic part units (millimetres or inches) at the density in g/cm^3, in the unit.
double MassOf(double volume, bool metric, double density, MassUnit const& unit);
// "%.2f" of the mass.
std::wstring MassText(double mass);

struct OperationFigures
{
    double volume = 0.0;
    double totalLength = 0.0;
    double printingLength = 0.0;
    double nonPrintingLength = 0.0;
};

// The four caches of the dialog: an operation's NCI is read the first time it is asked for, never again.
class OperationEstimates
{
public:
    // The sums over the operations.
    OperationFigures Sum(std::vector<std::int32_t> const& operations);
    int Parses() const { return m_parses; }

private:
    std::map<std::int32_t, double> m_volume;
    std::map<std::int32_t, double> m_total;
    std::map<std::int32_t, double> m_printing;
    std::map<std::int32_t, double> m_nonPrinting;
    int m_parses = 0;
};

// "QUORPrintInfo.prm": the mass unit list positions in inch and metric hosts and the material position.
struct PrintInfoState
{
    std::int32_t inchUnit = 3;
    std::int32_t metricUnit = 1;
    std::int32_t material = 0;
};

// "Orvex/Temp/QUORPrintInfo.prm" in the host's data folder.
std::filesystem::path PrintInfoStatePath();
// Lines 1 and 2 are taken when 0 to 3 (a missing one reads as 0), line 3 when present (a negative value as
// 0). Nothing changes when the file cannot be opened.
void ReadPrintInfoState(std::filesystem::path const& path, PrintInfoState& state);
// "%d\n%d\n%d\n" with CR LF line ends; the folder is made when missing. Silent on failure.
void WritePrintInfoState(std::filesystem::path const& path, PrintInfoState const& state);
