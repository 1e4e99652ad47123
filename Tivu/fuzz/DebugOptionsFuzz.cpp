// Feeds arbitrary options files to the debug switches: nothing may crash or hang, only known switches turn
// on, and saving and reading back gives the same switches.
#include "Tivu/TivuDebugger.h"

#include "Tivu/fuzz/FuzzFolder.h"
#include "platform/win/FileSystem.h"

#include <cstdlib>
#include <fstream>

namespace
{
struct Words
{
    uint32_t w[10];
    bool operator==(Words const&) const = default;
};

Words Of(TivuDebugger const& d)
{
    return {{d.m_thinWallOptions, d.m_boundaryOptions, d.m_surfaceOutlineOptions,
             d.m_toolpathInterfaceOptions, d.m_fillOptions, d.m_voidOptions, d.m_slicerOptions,
             d.m_toolpathGenerationOptions, d.m_radialOptions, d.m_researchOptions}};
}

// The switches each group has.
Words const Known = {{31, 127, 1, 7, 2047, 15, 63, 3, 3, 3}};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::filesystem::path const folder = FuzzFolder() / "options";
    static bool const made = std::filesystem::create_directories(folder / "debug");
    (void)made;
    std::ofstream(folder / "debug" / "debug_options.txt", std::ios::binary)
        .write(reinterpret_cast<char const*>(data), static_cast<std::streamsize>(size));

    TivuDebugger read;
    read.SetDebugPath(winstub::FromPath(folder));
    Words const bits = Of(read);
    for (int i = 0; i < 10; ++i)
        if (bits.w[i] & ~Known.w[i])
            std::abort();

    read.SaveOptions();
    TivuDebugger back;
    back.SetDebugPath(winstub::FromPath(folder));
    if (!(Of(back) == bits))
        std::abort();
    return 0;
}
