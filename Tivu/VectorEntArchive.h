#pragma once
// The archive form of VectorEnt: x, y and z as three doubles under class version 0. Header-only, so the entity
// JSON form and the simulation file (a program that does not link the geometry library) share one definition.
#include "Tivu/VectorEnt.h"

// cereal's static registries must be one object per process, whatever visibility the includer builds with.
#pragma GCC visibility push(default)
#include <cereal/cereal.hpp>
#pragma GCC visibility pop

#include <cstdint>

CEREAL_CLASS_VERSION(VectorEnt, 0)

template <class Archive> void serialize(Archive& archive, VectorEnt& v, std::uint32_t /*version*/)
{
    archive(cereal::make_nvp("x", v.x), cereal::make_nvp("y", v.y), cereal::make_nvp("z", v.z));
}
