#pragma once
// The simulation file "Thermic.bin": one SimulationJob in a cereal binary archive. The launcher writes it and
// the simulator reads it, both through the serialisations below. Wide texts are stored as counted UTF-16 code
// units, whatever the width of wchar_t.
#include "Tivu/VectorEntArchive.h"
#include "platform/win/WideText.h"

#include <cereal/types/base_class.hpp>
#include <cereal/types/memory.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/utility.hpp>
#include <cereal/types/vector.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A wide text field as it stands in the file.
struct Utf16Field
{
    std::wstring& text;

    template <class Archive> void save(Archive& ar) const { ar(winstub::WideToUtf16(text)); }
    template <class Archive> void load(Archive& ar)
    {
        std::u16string units;
        ar(units);
        text = winstub::Utf16ToWide(units);
    }
};

// Material and heat-loss block of an operation, copied into every bead the operation lays.
struct SimulationMaterial
{
    std::wstring name;
    double density = 8000.0; // kg/m^3
    double reservedValue = 1300.0;
    std::vector<double> reservedListA;
    std::vector<double> reservedListB;
    double reservedFactor = 1.0;
    double convectionCoefficient = 35.0; // W/(m^2 K)
    double emissivity = 1.0;
    std::vector<std::pair<double, std::int32_t>> reservedPairs;

    template <class Archive> void serialize(Archive& ar)
    {
        ar(Utf16Field{name}, density, reservedValue, reservedListA, reservedListB, reservedFactor,
           convectionCoefficient, emissivity, reservedPairs);
    }
};

// Kind numbers of the commands.
enum SimulationCommandType : std::int32_t
{
    ToolChangeType = 1,
    RapidMoveType = 2,
    AMFeedMoveType = 3,
    DwellType = 6,
    DepositionOnType = 7,
    DepositionOffType = 8
};

class SimulationCommand
{
public:
    SimulationCommand() = default;
    SimulationCommand(std::int32_t type_, double value_) : type(type_), value(value_) {}
    virtual ~SimulationCommand() = default;

    std::int32_t type = 0;
    double value = 0.0;

    template <class Archive> void serialize(Archive& ar) { ar(type, value); }
};

class SimulationPoint : public SimulationCommand
{
public:
    VectorEnt tip;         // tool tip at the end of the move (mm)
    VectorEnt toolAxis;    // unit vector from the tip towards the tool-axis point
    VectorEnt thirdVector; // carried, not used by the simulator
    double feed = 0.0;     // per minute, in the document's length unit

    template <class Archive> void serialize(Archive& ar)
    {
        ar(cereal::base_class<SimulationCommand>(this), tip, toolAxis, thirdVector, feed);
    }
};

class AMFeedMove : public SimulationPoint
{
public:
    AMFeedMove() { type = AMFeedMoveType; }

    std::int32_t processKind = 0; // 0 "LC", 1 "WA"
    double beadWidth = 2.0;       // mm
    double beadHeight = 1.0;      // mm
    std::int64_t processNumber = 1;
    double heatInput = 1000.0; // W
    double extraValue = 50.0;
    std::wstring beadType; // in memory only

    template <class Archive> void serialize(Archive& ar)
    {
        ar(cereal::base_class<SimulationPoint>(this), processKind, beadWidth, beadHeight, processNumber,
           heatInput, extraValue);
    }
};

class RapidMove : public SimulationPoint
{
public:
    RapidMove() { type = RapidMoveType; }

    template <class Archive> void serialize(Archive& ar) { ar(cereal::base_class<SimulationPoint>(this)); }
};

// The commands without fields of their own; their value is a pause in seconds where they pause.
#define PYRAVUE_SIMPLE_COMMAND(Name, Type)                                                                   \
    class Name : public SimulationCommand                                                                    \
    {                                                                                                        \
    public:                                                                                                  \
        Name() { type = Type; }                                                                              \
        explicit Name(double value_) : SimulationCommand(Type, value_) {}                                    \
                                                                                                             \
        template <class Archive> void serialize(Archive& ar)                                                 \
        {                                                                                                    \
            ar(cereal::base_class<SimulationCommand>(this));                                                 \
        }                                                                                                    \
    };

PYRAVUE_SIMPLE_COMMAND(ToolChangeCommand, ToolChangeType)
PYRAVUE_SIMPLE_COMMAND(DwellCommand, DwellType)
PYRAVUE_SIMPLE_COMMAND(DepositionOnCommand, DepositionOnType)
PYRAVUE_SIMPLE_COMMAND(DepositionOffCommand, DepositionOffType)
#undef PYRAVUE_SIMPLE_COMMAND

class SimulationOperation
{
public:
    SimulationMaterial material;
    std::wstring holderStlPath;
    std::wstring toolStlPath;
    double rapidRate = 25000.0;
    double toolChangeTime = 10.0; // s
    std::vector<std::shared_ptr<SimulationCommand>> commands;
    double startBeadWidth = -1.0;     // mm, until the first feed move
    double startDisplayHeight = -1.0; // mm, until the first feed move

    template <class Archive> void serialize(Archive& ar)
    {
        ar(material, Utf16Field{holderStlPath}, Utf16Field{toolStlPath}, rapidRate, toolChangeTime, commands,
           startBeadWidth, startDisplayHeight);
    }
};

class SimulationJob
{
public:
    double launcherValue1 = 20.0;
    double launcherValue2 = 0.0;
    std::int32_t substrateColour = 0xC0C0C0; // 0x00BBGGRR
    std::int32_t fixtureColour = 128;
    bool reservedFlag = false;
    std::wstring fixtureStlPath;
    std::wstring substrateStlPath;
    std::wstring beadMeshPath;
    double rapidRate = 25000.0;
    std::vector<std::shared_ptr<SimulationOperation>> operations;

    template <class Archive> void serialize(Archive& ar)
    {
        ar(launcherValue1, launcherValue2, substrateColour, fixtureColour, reservedFlag,
           Utf16Field{fixtureStlPath}, Utf16Field{substrateStlPath}, Utf16Field{beadMeshPath}, rapidRate,
           operations);
    }
};

// Raised when a simulation file cannot be read; the text says why.
class SimulationFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The file's bytes for a job.
std::string SerializeSimulationJob(SimulationJob const& job);
// Writes the job to path, replacing the file; raises SimulationFileError when it cannot be written.
void WriteSimulationFile(std::filesystem::path const& path, SimulationJob const& job);

// Reads a job from the file's bytes; raises SimulationFileError for a file that ends early, names an unknown
// class, refers to a record twice or holds counts beyond its size.
SimulationJob DeserializeSimulationJob(std::string_view bytes);
// Reads the file at path; raises SimulationFileError also when it cannot be opened, is not a file or is
// larger than MaxSimulationFileBytes.
SimulationJob ReadSimulationFile(std::filesystem::path const& path);

// The largest simulation file read: a job of some five million moves.
inline constexpr std::uintmax_t MaxSimulationFileBytes = std::uintmax_t(1) << 30;
// The narrowest bead a feed move may lay (mm): its beads are a third of it apart. Widths of 0 and below lay
// no bead and stay allowed.
inline constexpr double MinSimulationBeadWidth = 0.01;
// The farthest a tool tip may lie from the origin along any axis, and the widest and highest bead (mm).
inline constexpr double MaxSimulationCoordinate = 1e9;
// The longest pause of a tool change, a dwell or the end of deposition (s), about 32 years.
inline constexpr double MaxSimulationPause = 1e9;

// What makes the job unfit for stepping: a value that is not a finite number, a bead narrower than the
// least width, a tip beyond the largest coordinate, a bead wider or higher than it, a pause longer than the
// longest; the text names the operation, the command and the value. Empty for a sound job.
std::string SimulationJobFault(SimulationJob const& job);
