#pragma once
// Sets the tool vectors of a finished multi-axis toolpath, still in the build plane's frame: wall passes
// tangent to the operation's surfaces, lead/lag and side tilt confined to the rotary or angle limits, flipped
// for inside-radial work, fanned where the vector turns, with the lead moves, approaches and retracts
// re-aimed to follow the deposition moves they join.
#include "Baskel/Toolpath/TpLayer.h"
#include "Baskel/Toolpath/TpSection.h"
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/toolaxis/AxisControlParams.h"
#include "platform/host/sdk/Entities.h"

#include <cstdint>
#include <memory>
#include <vector>

class ISurfaces;
class SurfacePoint;

class DRAVINGENERIC_EXPORT ToolAxisController
{
public:
    using Matrix3 = mathkit::Matrix<3, 3, double>;

    // The map must outlive the controller. The tangent tool positions lie 1.2 × width from the surfaces and
    // projected points are raised by half the height; the flag is kept for the caller.
    ToolAxisController(AxisControlParamsMap const& params, Matrix3 const& buildPlane, bool flag, double width,
                       double height);
    ToolAxisController(ToolAxisController const&) = delete;
    ToolAxisController& operator=(ToolAxisController const&) = delete;
    // Leaves host entities alone: the face surfaces are gone once the public pass returns or throws.
    ~ToolAxisController();

    // The whole pass over the operation's layers, changed in place. The face surfaces made from the
    // operation's solids leave the host's database however the pass ends.
    void AdjustToolVectors(long operationId, std::vector<std::shared_ptr<TpLayer>> layers);

    // Repair for callers that collect the contour moves whose tool vectors failed: each takes the vector of
    // the nearest move before it that is not listed, else after it.
    void FixFailedTpMovements(TpSegment& segment, std::vector<int> const& failed);
    static int FindNextGoodTpMovement(int count, std::vector<int> const& failed, int index);
    static int FindPrevGoodTpMovement(std::vector<int> const& failed, int index);

    // For tests of the pass's carried state.
    bool FirstSegment() const { return m_firstSegment; }
    std::shared_ptr<TpMovement> PreviousLastMove() const { return m_previousLastMove; }
    ISurfaces const* Surfaces() const { return m_surfaces.get(); }
    std::vector<ent> const& TempFaceSurfaces() const { return m_tempFaces; }
    bool Flag() const { return m_flag; }

private:
    bool AdjustToolVectors(TpLayer& layer);
    bool AdjustToolVectors(TpSection& section);
    bool AdjustToolVectors(TpSegment& segment);

    void GetSurfaces(long operationId);
    void GetSurfacesFromSolid(DB_LIST_ENT* const& solid);
    void DeleteTempSurfacesFromSolids();

    VectorEnt CalcTangentToolVector(TpMovement const& move, VectorEnt const& direction, TpMovement const* previous,
                                    VectorEnt& normal);
    bool ProjectPointAndCalcTangentVector(VectorEnt const& point, int64_t passNumber, VectorEnt const& direction,
                                          SurfacePoint& surfacePoint, VectorEnt& toolVector) const;
    VectorEnt AdjustToolVectorForLeadLagTilt(TpMovement const& move, VectorEnt const& direction,
                                             VectorEnt const& reference, VectorEnt const& normal, bool inner,
                                             bool variableTilt);
    void AdjustForIDRadial(TpSegment& segment);
    void AddFanningMoves(TpSegment& segment);

    // Approach and retract re-aiming.
    void AdjustApproachMovesFromFirstMove(TpMovement const& first, TpMovementList& approaches);
    void AdjustRetractMoveFromLastMove(TpMovement const& last, TpMovement& retract);
    void AddRapidFanningMoves(TpMovementList& approaches);
    double DeltaDistanceAlongToolVector(VectorEnt const& from, VectorEnt const& to) const;
    double Rise(TpMovement const& move) const;
    void PlaceLastApproachByPlungeRule(TpMovement& last, VectorEnt const& levelDirection, VectorEnt const& toolVector);

    std::unique_ptr<ISurfaces> m_surfaces;
    std::unique_ptr<ISurfaces> m_layerSurfaces;
    AxisControlParamsMap const& m_params;
    double m_width;
    double m_height;
    bool m_flag;
    Matrix3 m_buildPlane;
    AxisControlParams const* m_current = nullptr;
    double m_tiltSign = 1.0;
    std::shared_ptr<TpMovement> m_previousLastMove;
    bool m_firstSegment = true;
    Matrix3 m_inverseBuildPlane;
    std::vector<ent> m_tempFaces;
};
