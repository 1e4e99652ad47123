// An engine library that lacks one of its two entry functions, to show how the binding reports it.
#include "Glorin/Grelm/Grelm.h"

namespace Grelm
{
extern "C"
{
#if FAKE_GRELM_FACTORY
    GRELM_EXPORT std::unique_ptr<ITivuUnknown> createPlatformSpecificStorage(Backend, std::int64_t)
    {
        return nullptr;
    }
#endif
#if FAKE_GRELM_ALIGNMENT
    GRELM_EXPORT std::int64_t getNativeAlignment(Backend)
    {
        return 8;
    }
#endif
}
} // namespace Grelm
