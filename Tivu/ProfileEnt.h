#pragma once
// The curve entity interface: BaseEnt carries level and colour, ProfileEnt the geometry every profile,
// strategy and engine works through. Entities are held by shared ownership; every kind runs from parameter 0
// at its start to 1 at its end.
#include "Tivu/TivuExport.h"
#include "Tivu/VectorEnt.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cereal
{
class access;
}

class TIVU_EXPORT BaseEnt
{
public:
    BaseEnt(int color, int level) : m_level(level), m_color(color) {}
    BaseEnt(BaseEnt const&) = default;
    BaseEnt& operator=(BaseEnt const&) = default;
    virtual ~BaseEnt();

    virtual int Type() const = 0;
    virtual void Scale(double factor) = 0;
    virtual void Translate(VectorEnt const& offset) = 0;
    virtual void RotateXY(double angle, VectorEnt const& centre) = 0;
    virtual void Round(int digits) = 0;

    int GetLevel() const { return m_level; }
    int GetColor() const { return m_color; }
    // Negative values are no level or colour: they are ignored.
    void SetLevel(int level)
    {
        if (level >= 0)
            m_level = level;
    }
    void SetColor(int color)
    {
        if (color >= 0)
            m_color = color;
    }

protected:
    int32_t m_level;
    int32_t m_color;

private:
    friend class cereal::access;
    // Defined in Tivu/EntityArchive.h, for the callers that use the JSON form.
    template <class Archive> void serialize(Archive& archive, std::uint32_t version);
};

class TIVU_EXPORT ProfileEnt : public BaseEnt
{
public:
    using Ptr = std::shared_ptr<ProfileEnt>;

    ProfileEnt(int color, int level) : BaseEnt(color, level) {}
    ProfileEnt(ProfileEnt const&) = default;
    ProfileEnt& operator=(ProfileEnt const&) = default;
    ~ProfileEnt() override;

    int Type() const override { return 0; }

    virtual bool IsEqual(ProfileEnt const& other) const = 0;
    virtual bool IsNotEqual(ProfileEnt const& other) const;
    virtual std::shared_ptr<ProfileEnt> Clone() const = 0;
    virtual std::wstring DebugString() const = 0;
    virtual bool CopyFrom(ProfileEnt const& other) = 0;
    // The reference stays valid until the entity is changed or destroyed.
    virtual VectorEnt const& StartPt() const = 0;
    virtual VectorEnt const& EndPt() const = 0;
    virtual void SetStartPt(VectorEnt const& point) = 0;
    virtual void SetEndPt(VectorEnt const& point) = 0;
    virtual double XMin() const = 0;
    virtual double YMin() const = 0;
    virtual double ZMin() const = 0;
    virtual double XMax() const = 0;
    virtual double YMax() const = 0;
    virtual double ZMax() const = 0;
    virtual VectorEnt MinPt() const = 0;
    virtual VectorEnt MaxPt() const = 0;
    virtual void SetZHeight(double z) = 0;
    virtual double LengthSquared() const = 0;
    virtual double Length() const = 0;
    virtual VectorEnt StartDirection() const = 0;
    virtual VectorEnt EndDirection() const = 0;
    // Not clamped: parameters below 0 and above 1 lie on the carrier curve.
    virtual VectorEnt PointAtParameter(double t) const = 0;
    virtual double ParameterOf(VectorEnt const& p) const = 0;
    virtual VectorEnt ClosestPoint(VectorEnt const& p, double& squaredDistance) const = 0;
    virtual double DistanceTo(VectorEnt const& p) const = 0;
    virtual bool IsShorterThan(double tol) const = 0;
    virtual void Reverse() = 0;
    virtual std::vector<std::shared_ptr<ProfileEnt>> Divide(int64_t n) const = 0;

    VectorEnt ClosestPointAndDistance(VectorEnt const& p, double& distance) const;

private:
    friend class cereal::access;
    template <class Archive> void serialize(Archive& archive, std::uint32_t version);
};

// The entity kinds' type codes.
namespace EntType
{
inline constexpr int Profile = 0;
inline constexpr int Line = 1;
inline constexpr int Arc = 2;
inline constexpr int Ellipse = 3;
} // namespace EntType
