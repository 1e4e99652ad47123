// The one place where the curve kinds are bound to cereal's JSON archives: the registries live in cereal's
// shared static objects, so the bindings made here serve every module that includes Tivu/EntityArchive.h.
// Only the JSON archives are included before the registrations, so no other archive kind is bound.
#include "Tivu/EntityArchive.h"

// The two abstract classes get no binding of their own; their names never appear in an archive.
CEREAL_REGISTER_TYPE(BaseEnt)
CEREAL_REGISTER_TYPE(ProfileEnt)
CEREAL_REGISTER_TYPE(LineEnt)
CEREAL_REGISTER_TYPE(ArcEnt)
CEREAL_REGISTER_TYPE(EllipseEnt)

CEREAL_REGISTER_DYNAMIC_INIT(Tivu)
