/*
 * Picks one of two StorageBase instantiations by backend and returns it as an ITivuUnknown,
 * through whose lookup callers reach the other interfaces.
 */
#include "Glorin/Grelm/Grelm.h"

#include "Glorin/Grelm/GlorinParameters.h"
#include "Glorin/Grelm/StorageBase.h"

namespace
{
using X64Parameters = GlorinParametersX64AoSoA<float, 8>;
using X64Storage = StorageBase<X64Parameters>;
using OpenCLStorage = StorageBase<GlorinParametersOpenCL>;

// The case tables are built when the library is loaded, not on the first extraction.
[[maybe_unused]] MarchingTetrahedraTables const& tablesAtStartUp = MarchingTetrahedraTables::instance();
} // namespace

namespace Grelm
{
std::unique_ptr<ITivuUnknown> createPlatformSpecificStorage(Backend backend, std::int64_t pointCount)
{
    try
    {
        if (backend == X64)
            return std::make_unique<X64Storage>(pointCount);
        return std::make_unique<OpenCLStorage>(pointCount);
    }
    catch (std::bad_alloc const&)
    {
        // BadAllocation derives from std::bad_alloc, so one thrown during construction is also
        // caught and replaced; other exceptions pass through.
        throw BadAllocation();
    }
}

std::int64_t getNativeAlignment(Backend backend)
{
    // Keep this test equal to the one in createPlatformSpecificStorage, or callers round paths to
    // the wrong storage's block.
    return backend == X64 ? X64Storage::PointArray::blockSize : OpenCLStorage::PointArray::blockSize;
}
} // namespace Grelm
