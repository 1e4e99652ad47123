/*
 * Carries a simulation job to and from its binary file and checks its numbers before they are
 * used. Writing serialises the job in memory and then stores the bytes whole; reading takes a
 * bounded regular file into memory and decodes it, and failures there surface as
 * SimulationFileError. Commands are stored polymorphically under the registered names, so renaming
 * one makes existing files unreadable. Decoding does not judge the values: SimulationJobFault is a
 * separate step that returns a text for the first bad number, or an empty string, and the caller
 * has to ask for it.
 */
#include "Pyravue/SimulationFile.h"

#include "Pyravue/SimulationInputArchive.h"
#include "platform/win/RegularFile.h"
#include "platform/win/WholeFile.h"

#include <cereal/archives/binary.hpp>
#include <cereal/types/polymorphic.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

// The names under which the command kinds stand in the file; both the launcher and the simulator know them.
CEREAL_REGISTER_TYPE_WITH_NAME(SimulationPoint, "SimulationPoint")
CEREAL_REGISTER_TYPE_WITH_NAME(AMFeedMove, "AMFeedMove")
CEREAL_REGISTER_TYPE_WITH_NAME(RapidMove, "RapidMove")
CEREAL_REGISTER_TYPE_WITH_NAME(DwellCommand, "DwellCommand")
CEREAL_REGISTER_TYPE_WITH_NAME(ToolChangeCommand, "ToolChangeCommand")
CEREAL_REGISTER_TYPE_WITH_NAME(DepositionOnCommand, "DepositionOnCommand")
CEREAL_REGISTER_TYPE_WITH_NAME(DepositionOffCommand, "DepositionOffCommand")

std::string SerializeSimulationJob(SimulationJob const& job)
{
    std::ostringstream out(std::ios::binary);
    {
        // The inner block destroys the archive before the text is taken, since cereal guarantees
        // complete output only after the archive's destructor has run.
        cereal::BinaryOutputArchive ar(out);
        ar(job);
    }
    // Called on a moved stream, str() hands over the buffer instead of copying it.
    return std::move(out).str();
}

void WriteSimulationFile(std::filesystem::path const& path, SimulationJob const& job)
{
    // Whole or not at all: the simulator never meets a cut file under the name, and the previous one stays.
    std::string why;
    // The bytes are built in full before the call, so an error while serialising leaves the file
    // on disk untouched.
    if (!winstub::WriteWholeFile(path, SerializeSimulationJob(job), &why))
        throw SimulationFileError("Couldn't write the simulation file " + path.string() + ": " + why);
}

SimulationJob DeserializeSimulationJob(std::string_view bytes)
{
    SimulationJob job;
    try
    {
        // The archive reads directly from the caller's bytes, which must stay alive until the job
        // is decoded.
        SimulationInputArchive ar(bytes.data(), bytes.size());
        ar(job);
        // Bytes after the job are records no count took in: a list that claims fewer than it holds (its
        // rest read as the fields after it) or a file of something else.
        if (ar.Remaining() != 0)
            throw cereal::Exception("the job ends at byte " + std::to_string(ar.Offset()) + " of " +
                                    std::to_string(bytes.size()) +
                                    ": a count smaller than the records written, or bytes of something else");
    }
    catch (std::exception const& e)
    {
        // cereal reports a class name it does not know, or a cast it cannot make, in its own words.
        throw SimulationFileError(e.what());
    }
    return job;
}

SimulationJob ReadSimulationFile(std::filesystem::path const& path)
{
    // Only a regular file is read, tested on the descriptor it is read from: a pipe would wait for a writer,
    // a device never end.
    std::string bytes;
    std::string why;
    if (!winstub::ReadRegularFile(path, MaxSimulationFileBytes, bytes, &why))
    {
        // The cases are told apart by the first words of the reason, so a change of wording in
        // ReadRegularFile would send them to the general message below. A reason starting with
        // "holds " already completes the sentence after the path.
        if (why.starts_with("holds "))
            throw SimulationFileError("The simulation file " + path.string() + " " + why);
        if (why.starts_with("a folder"))
            throw SimulationFileError("The simulation file " + path.string() + " is a folder, not a file");
        throw SimulationFileError("Couldn't open the simulation file " + path.string() + ": " + why);
    }
    return DeserializeSimulationJob(bytes);
}

namespace
{
std::string Number(double value)
{
    // A stream prints six significant digits and switches to exponents, so 1e300 reads "1e+300"
    // where std::to_string would give some three hundred digits.
    std::ostringstream text;
    text << value;
    return text.str();
}

// Remembers the first fault and lets later checks pass without effect, so the caller can run a row
// of them without testing after each.
class FaultFinder
{
public:
    std::string fault;

    // False once a fault is found.
    bool Finite(double value, std::string const& what)
    {
        // Returns false for a good value too once a fault is recorded, so a true result means that
        // nothing has failed so far.
        if (!fault.empty() || std::isfinite(value))
            return fault.empty();
        fault = m_place + "the " + what + " is not a finite number (" + Number(value) + ")";
        return false;
    }
    bool Finite(VectorEnt const& v, std::string const& what)
    {
        return Finite(v.x, what + " x") && Finite(v.y, what + " y") && Finite(v.z, what + " z");
    }
    void Within(VectorEnt const& v, std::string const& what)
    {
        for (double c : {v.x, v.y, v.z})
        {
            // A NaN compares false and would slip through, which is why the caller tests Finite
            // first. The bound itself is still accepted.
            if (fault.empty() && std::fabs(c) > MaxSimulationCoordinate)
                fault = m_place + "the " + what + " " + Number(c) + " mm lies beyond " +
                        Number(MaxSimulationCoordinate) + " mm from the origin";
        }
    }
    void Width(double width, std::string const& what)
    {
        // Zero and negative widths pass; the least width applies to positive ones, so a width of 0
        // remains valid input.
        if (fault.empty() && width > 0.0 && width < MinSimulationBeadWidth)
            fault = m_place + "the " + what + " " + Number(width) + " mm is below the least bead width of " +
                    Number(MinSimulationBeadWidth) + " mm";
    }
    // A size or a pause beyond its bound: the view keeps sizes as floats and counts a pause's steps in
    // whole seconds, and neither finishes with values of 1e300.
    void AtMost(double value, double limit, std::string const& what, char const* unit)
    {
        // The absolute value is compared, so -1e300 is refused just like 1e300.
        if (fault.empty() && std::fabs(value) > limit)
            fault = m_place + "the " + what + " " + Number(value) + " " + unit + " is beyond " + Number(limit) +
                    " " + unit;
    }
    // Sets the prefix for the faults that follow; it must be called before the checks of each new
    // object, or a fault would name the previous one.
    void Place(std::string place) { m_place = std::move(place); }

private:
    std::string m_place;
};

char const* KindName(SimulationCommand const& command)
{
    // Asked before SimulationPoint, because a feed move that is also a point would otherwise be
    // reported as a plain move.
    if (dynamic_cast<AMFeedMove const*>(&command))
        return "AMFeedMove";
    if (dynamic_cast<SimulationPoint const*>(&command))
        return "move";
    return "command";
}
} // namespace

std::string SimulationJobFault(SimulationJob const& job)
{
    FaultFinder find;
    find.Place("The job: ");
    find.Finite(job.launcherValue1, "first launcher value");
    find.Finite(job.launcherValue2, "second launcher value");
    find.Finite(job.rapidRate, "rapid rate");
    for (std::size_t o = 0; o < job.operations.size() && find.fault.empty(); ++o)
    {
        // An empty pointer is skipped, not reported, but still counts in the numbering:
        // operations[1] is always "Operation 2".
        SimulationOperation const* operation = job.operations[o].get();
        if (!operation)
            continue;
        find.Place("Operation " + std::to_string(o + 1) + ": ");
        SimulationMaterial const& m = operation->material;
        for (auto const& [value, what] :
             {std::pair(m.density, "material density"), std::pair(m.reservedValue, "material's second value"),
              std::pair(m.reservedFactor, "material factor"),
              std::pair(m.convectionCoefficient, "convection coefficient"),
              std::pair(m.emissivity, "emissivity"), std::pair(operation->rapidRate, "rapid rate"),
              std::pair(operation->toolChangeTime, "tool change time"),
              std::pair(operation->startBeadWidth, "starting bead width"),
              std::pair(operation->startDisplayHeight, "starting display height")})
            find.Finite(value, what);
        for (std::vector<double> const* list : {&m.reservedListA, &m.reservedListB})
            for (double value : *list)
                find.Finite(value, "value of a material list");
        for (auto const& pair : m.reservedPairs)
            find.Finite(pair.first, "value of the material's pairs");
        // Comes after the finiteness checks, since both bounds let a NaN through.
        find.Width(operation->startBeadWidth, "starting bead width");
        find.AtMost(operation->startBeadWidth, MaxSimulationCoordinate, "starting bead width", "mm");
        find.AtMost(operation->startDisplayHeight, MaxSimulationCoordinate, "starting display height", "mm");
        for (std::size_t c = 0; c < operation->commands.size() && find.fault.empty(); ++c)
        {
            SimulationCommand const* command = operation->commands[c].get();
            if (!command)
                continue;
            // Numbers count from one: the fifth command of the second operation gives "Operation
            // 2, command 5 (move): " for a move.
            find.Place("Operation " + std::to_string(o + 1) + ", command " + std::to_string(c + 1) + " (" +
                       KindName(*command) + "): ");
            find.Finite(command->value, "value");
            // The value is a pause in seconds for these types; for the others it just has to be
            // finite.
            if (command->type == ToolChangeType || command->type == DwellType || command->type == DepositionOffType)
                find.AtMost(command->value, MaxSimulationPause, "pause", "s");
            if (auto const* point = dynamic_cast<SimulationPoint const*>(command))
            {
                // The range is tested only for a finite tip. The axis, the third vector and the
                // feed below have no range, just finiteness.
                if (find.Finite(point->tip, "tip"))
                    find.Within(point->tip, "tip coordinate");
                find.Finite(point->toolAxis, "tool axis");
                find.Finite(point->thirdVector, "third vector");
                find.Finite(point->feed, "feed");
            }
            // A separate test, not an else, so a feed move that is also a point has its tip
            // checked above and its bead here.
            if (auto const* feed = dynamic_cast<AMFeedMove const*>(command))
            {
                find.Finite(feed->beadWidth, "bead width");
                find.Finite(feed->beadHeight, "bead height");
                find.Finite(feed->heatInput, "heat input");
                find.Finite(feed->extraValue, "extra value");
                find.Width(feed->beadWidth, "bead width");
                find.AtMost(feed->beadWidth, MaxSimulationCoordinate, "bead width", "mm");
                find.AtMost(feed->beadHeight, MaxSimulationCoordinate, "bead height", "mm");
            }
        }
    }
    return find.fault;
}
