#pragma once
// The two entry functions of the distance-field engine, bound by name after the library is loaded.
#include "Glorin/Grelm/GrelmExport.h"
#include "Glorin/Grelm/ITivuUnknown.h"

#include <cstdint>
#include <memory>

namespace Grelm
{
// 0 selects the processor back end; any other value the OpenCL storage.
enum Backend : std::int32_t
{
    X64 = 0,
    OpenCL = 1,
};

extern "C"
{
    // A new, empty storage able to hold pointCount path points without growing (rounded up to a block).
    GRELM_EXPORT std::unique_ptr<ITivuUnknown> createPlatformSpecificStorage(Backend backend,
                                                                             std::int64_t pointCount);
    // The block size in points; callers round every path's point count up to it.
    GRELM_EXPORT std::int64_t getNativeAlignment(Backend backend);
}

using CreatePlatformSpecificStorageFunction = std::unique_ptr<ITivuUnknown> (*)(Backend, std::int64_t);
using GetNativeAlignmentFunction = std::int64_t (*)(Backend);

inline constexpr char createPlatformSpecificStorageName[] = "createPlatformSpecificStorage";
inline constexpr char getNativeAlignmentName[] = "getNativeAlignment";
} // namespace Grelm
