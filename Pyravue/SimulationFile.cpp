#include "Pyravue/SimulationFile.h"

#include "Pyravue/SimulationInputArchive.h"

#include <cereal/archives/binary.hpp>
#include <cereal/types/polymorphic.hpp>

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
        cereal::BinaryOutputArchive ar(out);
        ar(job);
    }
    return std::move(out).str();
}

void WriteSimulationFile(std::filesystem::path const& path, SimulationJob const& job)
{
    std::string const bytes = SerializeSimulationJob(job);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !file.flush())
        throw SimulationFileError("Couldn't write the simulation file " + path.string());
}

SimulationJob DeserializeSimulationJob(std::string_view bytes)
{
    SimulationJob job;
    try
    {
        SimulationInputArchive ar(bytes.data(), bytes.size());
        ar(job);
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
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw SimulationFileError("Couldn't open the simulation file " + path.string());
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        throw SimulationFileError("Couldn't read the simulation file " + path.string());
    return DeserializeSimulationJob(bytes);
}
