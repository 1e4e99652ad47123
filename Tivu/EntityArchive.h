#pragma once
// The JSON archive form of the point and curve entities. Only callers that read or write that form include
// this header: it brings in cereal's JSON archives and pointer support. The library binds the three concrete
// curve kinds once, in its own translation unit, so entities written or read through a shared or unique
// pointer to ProfileEnt or BaseEnt keep their concrete kind in every module of the process.
#include "Tivu/ArcEnt.h"
#include "Tivu/EllipseEnt.h"
#include "Tivu/IntersectionPoint.h"
#include "Tivu/LineEnt.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileEnt.h"
#include "Tivu/ProfileList.h"
#include "Tivu/VectorEnt.h"
#include "Tivu/VectorEntArchive.h"

// cereal keeps its bindings, casts and versions in static objects of its own types. Libraries here build with
// hidden visibility, which would give each module a private, empty copy of them; with default visibility they
// are one object in the whole process, the one the library's registrations fill.
#pragma GCC visibility push(default)
#include <cereal/archives/json.hpp>
#include <cereal/types/base_class.hpp>
#include <cereal/types/memory.hpp>
#include <cereal/types/polymorphic.hpp>
#pragma GCC visibility pop

#include <cstdint>

// Every class of the form carries its version; it is written the first time a class is met in an archive and
// never examined on reading.
CEREAL_CLASS_VERSION(BaseEnt, 0)
CEREAL_CLASS_VERSION(IntersectionPoint, 0)
CEREAL_CLASS_VERSION(ProfileEnt, 0)
CEREAL_CLASS_VERSION(LineEnt, 0)
CEREAL_CLASS_VERSION(ArcEnt, 0)
CEREAL_CLASS_VERSION(EllipseEnt, 0)
// Profiles have no JSON form of their own; they only hold a registered version.
CEREAL_CLASS_VERSION(Profile, 0)
CEREAL_CLASS_VERSION(ProfileList, 0)

template <class Archive> void BaseEnt::serialize(Archive& archive, std::uint32_t /*version*/)
{
    archive(CEREAL_NVP(m_level), CEREAL_NVP(m_color));
}

template <class Archive> void ProfileEnt::serialize(Archive& archive, std::uint32_t /*version*/)
{
    archive(cereal::make_nvp("BaseEnt", cereal::base_class<BaseEnt>(this)));
}

template <class Archive> void LineEnt::serialize(Archive& archive, std::uint32_t /*version*/)
{
    archive(cereal::make_nvp("ProfileEnt", cereal::base_class<ProfileEnt>(this)), CEREAL_NVP(m_startPt),
            CEREAL_NVP(m_endPt));
}

template <class Archive> void ArcEnt::serialize(Archive& archive, std::uint32_t /*version*/)
{
    archive(cereal::make_nvp("ProfileEnt", cereal::base_class<ProfileEnt>(this)), CEREAL_NVP(m_center),
            CEREAL_NVP(m_radius), CEREAL_NVP(m_startAngle), CEREAL_NVP(m_sweepAngle));
    // The cached end points are not stored: an arc read into an existing one must not keep its old ends.
    if constexpr (Archive::is_loading::value)
        InvalidateCaches();
}

template <class Archive> void EllipseEnt::serialize(Archive& archive, std::uint32_t /*version*/)
{
    archive(cereal::make_nvp("ProfileEnt", cereal::base_class<ProfileEnt>(this)), CEREAL_NVP(m_center),
            CEREAL_NVP(m_majorRadius), CEREAL_NVP(m_minorRadius), CEREAL_NVP(m_angle),
            CEREAL_NVP(m_startAngle), CEREAL_NVP(m_sweepAngle));
    if constexpr (Archive::is_loading::value)
        InvalidateCaches();
}

// Ties every user of the form to the library's registrations.
CEREAL_FORCE_DYNAMIC_INIT(Tivu)
