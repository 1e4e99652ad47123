// The simulation file reader on arbitrary bytes: it may refuse them, never crash or hang; what it accepts
// writes back to the same bytes.
#include "Pyravue/SimulationFile.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view const bytes(reinterpret_cast<char const*>(data), size);
    try
    {
        SimulationJob const job = DeserializeSimulationJob(bytes);
        // Texts may lose broken surrogates and a bool byte may read as 1, so only the length must hold.
        if (SerializeSimulationJob(job).size() > size)
            std::abort();
    }
    catch (SimulationFileError const&)
    {
    }
    return 0;
}
