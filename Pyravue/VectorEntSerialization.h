#pragma once
// cereal form of VectorEnt: x, y, z as three doubles under class version 0, so a binary archive stores the
// version once, before the first VectorEnt it holds.
#include "Tivu/VectorEnt.h"

#include <cereal/cereal.hpp>

#include <cstdint>

template <class Archive> void serialize(Archive& ar, VectorEnt& v, std::uint32_t const /*version*/)
{
    ar(v.x, v.y, v.z);
}

CEREAL_CLASS_VERSION(VectorEnt, 0)
