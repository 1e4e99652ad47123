#pragma once
// The straight line entity.
#include "Tivu/ProfileEnt.h"

class TIVU_EXPORT LineEnt : public ProfileEnt
{
public:
    LineEnt() : ProfileEnt(10, 1) {}
    LineEnt(VectorEnt const& start, VectorEnt const& end, int color, int level)
        : ProfileEnt(color, level), m_startPt(start), m_endPt(end)
    {
    }
    LineEnt(LineEnt const&) = default;
    LineEnt& operator=(LineEnt const&) = default;
    ~LineEnt() override;

    int Type() const override { return EntType::Line; }
    void Scale(double factor) override;
    void Translate(VectorEnt const& offset) override;
    void RotateXY(double angle, VectorEnt const& centre) override;
    void Round(int digits) override;

    // Equal to its own reverse.
    bool IsEqual(ProfileEnt const& other) const override;
    std::shared_ptr<ProfileEnt> Clone() const override;
    std::wstring DebugString() const override;
    bool CopyFrom(ProfileEnt const& other) override;
    VectorEnt const& StartPt() const override { return m_startPt; }
    VectorEnt const& EndPt() const override { return m_endPt; }
    void SetStartPt(VectorEnt const& point) override { m_startPt = point; }
    void SetEndPt(VectorEnt const& point) override { m_endPt = point; }
    double XMin() const override { return std::min(m_startPt.x, m_endPt.x); }
    double YMin() const override { return std::min(m_startPt.y, m_endPt.y); }
    double ZMin() const override { return std::min(m_startPt.z, m_endPt.z); }
    double XMax() const override { return std::max(m_startPt.x, m_endPt.x); }
    double YMax() const override { return std::max(m_startPt.y, m_endPt.y); }
    double ZMax() const override { return std::max(m_startPt.z, m_endPt.z); }
    VectorEnt MinPt() const override;
    VectorEnt MaxPt() const override;
    void SetZHeight(double z) override;
    double LengthSquared() const override { return m_startPt.DistanceSquared(m_endPt); }
    double Length() const override { return (m_endPt - m_startPt).Length(); }
    VectorEnt StartDirection() const override { return (m_endPt - m_startPt).Normalized(); }
    VectorEnt EndDirection() const override { return (m_endPt - m_startPt).Normalized(); }
    VectorEnt PointAtParameter(double t) const override;
    // The projection onto the infinite line; 0 for a line whose points coincide, which has only its start.
    double ParameterOf(VectorEnt const& p) const override;
    VectorEnt ClosestPoint(VectorEnt const& p, double& squaredDistance) const override;
    double DistanceTo(VectorEnt const& p) const override;
    // The largest coordinate difference is a lower bound of the length: most lines (and every line against a
    // tolerance of 0) are answered without it.
    bool IsShorterThan(double tol) const override
    {
        VectorEnt const d = m_endPt - m_startPt;
        return std::fabs(d.x) < tol && std::fabs(d.y) < tol && std::fabs(d.z) < tol &&
               std::fabs(Length()) < tol;
    }
    void Reverse() override { std::swap(m_startPt, m_endPt); }
    // n equal pieces (one for n below 1), each with the default level and colour.
    std::vector<std::shared_ptr<ProfileEnt>> Divide(int64_t n) const override;

    void Set(VectorEnt const& start, VectorEnt const& end)
    {
        m_startPt = start;
        m_endPt = end;
    }
    // The two points only; level and colour stay.
    LineEnt& CopyEndPoints(LineEnt const& other)
    {
        m_startPt = other.m_startPt;
        m_endPt = other.m_endPt;
        return *this;
    }
    VectorEnt Vector() const { return m_endPt - m_startPt; }
    LineEnt& operator+=(VectorEnt const& offset)
    {
        Translate(offset);
        return *this;
    }
    LineEnt& operator*=(double factor)
    {
        Scale(factor);
        return *this;
    }
    bool operator==(LineEnt const& other) const;
    VectorEnt ClosestPointTo(VectorEnt const& p) const;
    VectorEnt ProjectPoint(VectorEnt const& p, double& t) const;
    double DistanceToPoint(VectorEnt const& p) const;
    // The squared distance from p to the segment: its foot on the line, clamped to the two end points.
    double DistanceSquaredTo(VectorEnt const& p) const;

protected:
    VectorEnt m_startPt;
    VectorEnt m_endPt;

private:
    friend class cereal::access;
    template <class Archive> void serialize(Archive& archive, std::uint32_t version);
    // The point of the segment nearest to the projection parameter t.
    VectorEnt ClampedPoint(double t) const;
};

// Lines made in one allocation, each handed out under the block's shared ownership: a profile's lines made at
// once cost one allocation and no control block of their own. The lines start as LineEnt() makes them; the
// block stays while any line of it is held.
class TIVU_EXPORT LineBlock
{
public:
    explicit LineBlock(std::size_t count);

    LineEnt& operator[](std::size_t i) { return m_lines[i]; }
    std::shared_ptr<ProfileEnt> Share(std::size_t i) const
    {
        return std::shared_ptr<ProfileEnt>(m_lines, &m_lines[i]);
    }

private:
    std::shared_ptr<LineEnt[]> m_lines;
};
