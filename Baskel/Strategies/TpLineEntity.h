#pragma once
// The line and arc entities of finished passes: ordinary curve entities that also carry what the segment
// builder takes over per move — the pass number, an optional controller in place of the section's, and two
// small values.
#include "Baskel/BaskelExport.h"
#include "Tivu/ArcEnt.h"
#include "Tivu/LineEnt.h"

#include <cstdint>
#include <memory>

class ControllerParams;
class Profile;

// What a finished line or arc carries for the segment builder beside its geometry.
class BASKEL_EXPORT TpPassInfo
{
public:
    TpPassInfo() = default;
    explicit TpPassInfo(int64_t passNumber) : m_passNumber(passNumber) {}

    int64_t PassNumber() const { return m_passNumber; }
    void SetPassNumber(int64_t number) { m_passNumber = number; }
    std::shared_ptr<ControllerParams> const& Controller() const { return m_controller; }
    void SetController(std::shared_ptr<ControllerParams> controller) { m_controller = std::move(controller); }
    int32_t Tag() const { return m_tag; }
    void SetTag(int32_t tag) { m_tag = tag; }
    int32_t Kind() const { return m_kind; }
    void SetKind(int32_t kind) { m_kind = kind; }

protected:
    int64_t m_passNumber = -1;
    // Empty when the section's settings apply.
    std::shared_ptr<ControllerParams> m_controller;
    int32_t m_tag = 0;
    // 1 for an ordinary deposition line; any other value marks the move made from it.
    int32_t m_kind = 1;
};

class BASKEL_EXPORT TpLineEntity : public LineEnt, public TpPassInfo
{
public:
    TpLineEntity() = default;
    TpLineEntity(VectorEnt const& start, VectorEnt const& end, int color, int level, int64_t passNumber)
        : LineEnt(start, end, color, level), TpPassInfo(passNumber)
    {
    }
    // The line's level, colour and points with the given pass number.
    TpLineEntity(LineEnt const& line, int64_t passNumber) : LineEnt(line), TpPassInfo(passNumber) {}
    // Shares the controller with the source.
    TpLineEntity(TpLineEntity const&) = default;
    TpLineEntity& operator=(TpLineEntity const&) = default;
    ~TpLineEntity() override;

    std::shared_ptr<ProfileEnt> Clone() const override;

private:
    friend class cereal::access;
};

class BASKEL_EXPORT TpArcEntity : public ArcEnt, public TpPassInfo
{
public:
    TpArcEntity() = default;
    TpArcEntity(ArcEnt const& arc, int64_t passNumber) : ArcEnt(arc), TpPassInfo(passNumber) {}
    TpArcEntity(TpArcEntity const&) = default;
    TpArcEntity& operator=(TpArcEntity const&) = default;
    ~TpArcEntity() override;

    // The clone keeps pass number, tag and kind but not the controller.
    std::shared_ptr<ProfileEnt> Clone() const override;

private:
    friend class cereal::access;
};

// The entity as a toolpath line, else null: what dynamic_cast answers, told by the type alone for the kinds
// passes are made of.
BASKEL_EXPORT TpLineEntity* AsTpLineEntity(ProfileEnt* ent);

// The lines of a profile as toolpath lines of one pass, up to the first entity that is not a line (the rest
// is left out).
BASKEL_EXPORT Profile ConvertToTpLineEntities(Profile const& lines, int passNumber);
