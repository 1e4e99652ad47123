#pragma once
// One motion of the deposition head: its curve, the tool axis along it, the process settings in force and
// where it lies in its segment. Only straight moves are ever made; the arc kind stays abstract.
#include "Baskel/BaskelExport.h"
#include "Baskel/Params/ControllerParams.h"
#include "Baskel/Toolpath/PrePostInstructable.h"
#include "Baskel/Toolpath/PrivateControllerParams.h"
#include "Tivu/ArcEnt.h"
#include "Tivu/LineEnt.h"

#include <cstdint>
#include <memory>

class BASKEL_EXPORT TpMovement : public TpInstruction, public PrePostInstructable
{
public:
    using Matrix3 = mathkit::Matrix<3, 3, double>;

    enum class PathPosition : int32_t
    {
        Undefined = 0,
        Approach = 1,
        LeadIn = 2,
        Contour = 3,
        LeadOut = 4,
        Retract = 5,
    };

    // feedControllerParams is the move's own copy of the settings, taken here (null for null settings).
    TpMovement(VectorEnt const& toolVector, std::shared_ptr<ControllerParams> controllerParams, bool feed);
    // Shares both settings objects and the instruction objects with the source (the feed settings' own copy
    // made first).
    TpMovement(TpMovement const&) = default;
    TpMovement& operator=(TpMovement const&) = default;
    virtual ~TpMovement() = 0;

    virtual ProfileEnt const& Geometry() const = 0;
    virtual ProfileEnt& Geometry() = 0;
    // Shifts the curve by distance along the normalised tool vector; the vectors stay.
    virtual void ApplyCTWD(double distance) = 0;
    // From the build plane's frame into world coordinates.
    virtual void MapToWCS(Matrix3 const& m, VectorEnt const& origin) = 0;
    virtual void Translate(VectorEnt const& offset) = 0;
    virtual std::shared_ptr<TpMovement> Clone() = 0;

    PathPosition GetPathPosition() const { return pathPosition; }
    // A position once set is kept.
    void SetPathPosition(PathPosition const& position);

    std::shared_ptr<ControllerParams> controllerParams;
    PrivateControllerParams feedControllerParams;
    VectorEnt toolVector;
    VectorEnt secondaryToolVector{0.0, 0.0, 1.0};
    VectorEnt auxiliaryVector;
    // 2: not made from a toolpath line; 0: from one of kind 1; 1: from one of any other kind.
    int32_t lineKind = 2;
    int64_t passNumber = -1;
    int64_t stackingNumber = 0;
    bool isFeedMove;
    PathPosition pathPosition = PathPosition::Undefined;
    // The height of the bead under the move, where an engine measures it (spine layers).
    double beadHeight = 0.0;

protected:
    // The offset of ApplyCTWD: zero for a zero tool vector.
    VectorEnt CTWDOffset(double distance) const;
    // Both tool vectors become vᵀ·M.
    void TransformVectors(Matrix3 const& m);
};

class BASKEL_EXPORT TpLinearMove : public TpMovement
{
public:
    TpLinearMove(LineEnt const& line, VectorEnt const& toolVector,
                 std::shared_ptr<ControllerParams> controllerParams, bool feed);
    TpLinearMove(TpLinearMove const&) = default;
    TpLinearMove& operator=(TpLinearMove const&) = default;
    ~TpLinearMove() override;

    LineEnt const& Geometry() const override { return geometry; }
    LineEnt& Geometry() override { return geometry; }
    void ApplyCTWD(double distance) override;
    void MapToWCS(Matrix3 const& m, VectorEnt const& origin) override;
    void Translate(VectorEnt const& offset) override;
    std::shared_ptr<TpMovement> Clone() override;

    LineEnt geometry;
};

// Never made: every kind that could be made from it would supply Clone.
class BASKEL_EXPORT TpArcMove : public TpMovement
{
public:
    TpArcMove(ArcEnt const& arc, VectorEnt const& toolVector,
              std::shared_ptr<ControllerParams> controllerParams, bool feed);
    TpArcMove(TpArcMove const&) = default;
    TpArcMove& operator=(TpArcMove const&) = default;
    ~TpArcMove() override;

    ArcEnt const& Geometry() const override { return geometry; }
    ArcEnt& Geometry() override { return geometry; }
    void ApplyCTWD(double distance) override;
    void MapToWCS(Matrix3 const& m, VectorEnt const& origin) override;
    void Translate(VectorEnt const& offset) override;

    ArcEnt geometry;
};
