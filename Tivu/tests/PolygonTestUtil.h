#pragma once
// Small builders shared by the polygon operation tests.
#include "Tivu/LineEnt.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace PolygonTestUtil
{

// Lines through the points in order; closed adds the line back to the first point.
inline std::shared_ptr<Profile> Chain(std::vector<VectorEnt> const& points, bool closed)
{
    auto profile = std::make_shared<Profile>();
    std::vector<VectorEnt> p = points;
    if (closed)
        p.push_back(p.front());
    for (size_t i = 1; i < p.size(); ++i)
        profile->Add(std::make_shared<LineEnt>(p[i - 1], p[i], 10, 1));
    return profile;
}

inline std::shared_ptr<Profile> Open(std::initializer_list<VectorEnt> points)
{
    return Chain(points, false);
}

// An axis-aligned square from its lower left corner, counter-clockwise unless asked otherwise.
inline std::shared_ptr<Profile> Square(double x0, double y0, double side, bool clockwise = false,
                                       double z = 0.0)
{
    std::vector<VectorEnt> p{{x0, y0, z}, {x0 + side, y0, z}, {x0 + side, y0 + side, z}, {x0, y0 + side, z}};
    if (clockwise)
        p = {p[0], p[3], p[2], p[1]};
    return Chain(p, true);
}

inline ProfileList List(std::initializer_list<std::shared_ptr<Profile>> profiles)
{
    ProfileList list;
    for (auto const& p : profiles)
        list.Add(p);
    return list;
}

inline double Area(ProfileList const& list)
{
    return list.GetXYArea(1e-4);
}

} // namespace PolygonTestUtil
