/*
 * Ties each kind of additive operation to the host calls that pick its geometry and, for the
 * slicing kinds, sets up the Sliceable base from the same parameter object that Operation holds.
 * Selection goes through one host binding, made on first need and shared by later calls until a
 * regeneration replaces it. The planar kind also turns its slicing notes into text that Regen puts
 * on the status bar and in the report. The spine kind extends Regen: once the base run has ended,
 * it reads the engine's statistics and shows a message box if limits were passed.
 */
#include "Dravin/DravinGeneric/operation/OperationKinds.h"

#include "Baskel/Engines/SpineSliceEngine.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "MCTivu/DialogHelpers.h"
#include "platform/host/sdk/Globals.h"
#include "platform/ui/CString.h"
#include "platform/ui/WinUser.h"

namespace
{
// The string naming each slot of the spine-slice engine's statistics.
constexpr unsigned kSpineSlotNames[SpineSliceEngine::NumTypeStats] = {290, 289, 291, 292};

// Views a kind's parameters as their const base, so that Metric, LayerHeight, BuildPlane and
// Origin are looked up in ToolpathEngineParams even where a derived parameter class declares a
// member of the same name.
ToolpathEngineParams const& EngineSettingsOf(ToolpathEngineParams const& params)
{
    return params;
}
} // namespace

// The Sliceable part over the parameters' own settings, layer height, build plane and origin.
#define DRAVIN_KIND_SLICEABLE(params, height)                                                                  \
    Sliceable(params, EngineSettingsOf(params).Metric(), height, EngineSettingsOf(params).BuildPlane(),        \
              EngineSettingsOf(params).Origin())

MCAMOp& Operation::HostBinding()
{
    // An existing binding is returned even if cur_op has changed since it was made. Regen drops
    // the binding and makes its own, so a reference taken here must not be kept across a
    // regeneration.
    if (!m_mcOp)
        m_mcOp = std::make_unique<MCAMOp>(cur_op, m_params);
    return *m_mcOp;
}

OutlineOperation::OutlineOperation(OutlineEngineParams& params) : Operation(params) {}

OutlineOperation::OutlineOperation(long operationId, OutlineEngineParams& params) : Operation(operationId, params) {}

bool OutlineOperation::SelectEntities(GeometryPurpose)
{
    return HostBinding().SelectChainsOfType(MCChainType::outline);
}

int OutlineOperation::OperationGeometryCount()
{
    // Asks m_mcOp directly rather than HostBinding, so counting never creates a binding. In Regen
    // the binding is made before the count is taken, and a count of 0 ends the run with the
    // no-geometry warning.
    return m_mcOp ? m_mcOp->GetChainCountOfType(MCChainType::outline) : 0;
}

// The caller keeps ownership of the parameters: Operation and m_planarParams both refer to the one
// object, which must outlive this operation.
PlanarSliceOperation::PlanarSliceOperation(PlanarSliceEngineParams& params)
    : Operation(params), DRAVIN_KIND_SLICEABLE(params, EngineSettingsOf(params).LayerHeight()), m_planarParams(params)
{
}

PlanarSliceOperation::PlanarSliceOperation(long operationId, PlanarSliceEngineParams& params)
    : Operation(operationId, params), DRAVIN_KIND_SLICEABLE(params, EngineSettingsOf(params).LayerHeight()),
      m_planarParams(params)
{
}

PlanarSliceOperation::~PlanarSliceOperation() = default;

bool PlanarSliceOperation::SelectEntities(GeometryPurpose purpose)
{
    return HostBinding().SelectSliceableEntities(purpose);
}

std::vector<std::wstring> PlanarSliceOperation::PartSlicingNotes() const
{
    // Regen asks for these lines twice, for the status before the toolpath is made and for the
    // report afterwards. The unit suffix follows the parameters as they are at each call.
    return SlicingNoteLines(PartNotes(), m_planarParams.Metric() ? L" mm" : L" in");
}

std::vector<double> PlanarSliceOperation::PartLostLayers() const
{
    // Regen uses these heights to leave out bare-section notes for layers the slicing has already
    // reported as lost.
    return PartNotes().lost;
}

std::wstring PlanarSliceOperation::PartNoLayerReason() const
{
    // Asked for when the engine turns out empty; an empty text adds nothing to the general
    // warning.
    return NoLayerText(PartNotes(), m_planarParams.LayerHeight(), m_planarParams.Metric() ? L" mm" : L" in");
}

RadialSliceOperation::RadialSliceOperation(RadialSliceEngineParams& params)
    : Operation(params), DRAVIN_KIND_SLICEABLE(params, EngineSettingsOf(params).LayerHeight()), m_radialParams(params)
{
}

RadialSliceOperation::RadialSliceOperation(long operationId, RadialSliceEngineParams& params)
    : Operation(operationId, params), DRAVIN_KIND_SLICEABLE(params, EngineSettingsOf(params).LayerHeight()),
      m_radialParams(params)
{
}

RadialSliceOperation::~RadialSliceOperation() = default;

bool RadialSliceOperation::SelectEntities(GeometryPurpose purpose)
{
    // This kind overrides none of the slicing-note methods, so Regen gets Operation's empty
    // answers for them.
    return HostBinding().SelectSliceableEntities(purpose);
}

SpineSliceOperation::SpineSliceOperation(SpineSliceEngineParams& params)
    : Operation(params), DRAVIN_KIND_SLICEABLE(params, EngineSettingsOf(params).LayerHeight()), m_spineParams(params)
{
}

SpineSliceOperation::SpineSliceOperation(long operationId, SpineSliceEngineParams& params)
    : Operation(operationId, params), DRAVIN_KIND_SLICEABLE(params, EngineSettingsOf(params).LayerHeight()),
      m_spineParams(params)
{
}

SpineSliceOperation::~SpineSliceOperation() = default;

bool SpineSliceOperation::SelectEntities(GeometryPurpose purpose)
{
    return HostBinding().SelectSliceableEntities(purpose);
}

void SpineSliceOperation::Regen()
{
    // The base run comes first because GetToolpathEngine fills m_engine during it. The cast gives
    // null for a missing engine as well as for one of another type, and neither leads to a
    // warning.
    Operation::Regen();
    // The engine is still held after the clean-up, so a cancelled run warns too.
    if (auto* engine = dynamic_cast<SpineSliceEngine*>(m_engine.get()); engine && engine->OutOfLimits())
        WarnUser(engine);
}

void SpineSliceOperation::WarnUser(SpineSliceEngine* engine)
{
    // Must stay in scope while the strings below are loaded.
    DravinGeneric::ResourceSwitch const resources;
    HINSTANCE const module = DravinGeneric::GetChookResourceHandle();
    CString const minSpeed = LoadResourceString(282, module);
    CString const maxSpeed = LoadResourceString(283, module);
    CString const minHeight = LoadResourceString(284, module);
    CString const maxHeight = LoadResourceString(288, module);
    CString const caption = LoadResourceString(81, module);
    CString message = LoadResourceString(330, module);
    message += L"\n\n ";
    message += LoadResourceString(293, module);
    for (std::size_t slot = 0; slot < SpineSliceEngine::NumTypeStats; ++slot)
    {
        // One slot index serves the flags, the statistics and kSpineSlotNames, whose ids are not
        // in ascending order: slot 0 takes string 290 and slot 1 takes 289. Slots without a flag
        // add no block.
        if (!engine->GetTypeStatsSet()[slot])
            continue;
        SpineSliceEngine::TypeStats const& stats = engine->GetTypeStats()[slot];
        CString block;
        // Labels and values must stay in matching pairs: lowest speed, greatest bead height,
        // highest speed, least bead height. Four decimals are printed, so 12.5 reads 12.5000. The
        // slot name's temporary string lives until Format returns, which keeps its pointer valid.
        block.Format(L"\n\n%s\n%s %5.4f\n%s %5.4f\n%s %5.4f\n%s %5.4f",
                     LoadResourceString(kSpineSlotNames[slot], module).GetString(), minSpeed.GetString(),
                     stats.minTravelSpeed, maxHeight.GetString(), stats.maxBeadHeight, maxSpeed.GetString(),
                     stats.maxTravelSpeed, minHeight.GetString(), stats.minBeadHeight);
        message += block;
    }
    // Blocks until dismissed; the base Regen has by then joined the Escape listener.
    MessageBoxW(nullptr, message.GetString(), caption.GetString(), MB_OK);
}

SurfaceOutlineOperation::SurfaceOutlineOperation(SurfaceOutlineEngineParams& params)
    : Operation(params), DRAVIN_KIND_SLICEABLE(params, EngineSettingsOf(params).LayerHeight()),
      m_surfaceOutlineParams(params)
{
}

SurfaceOutlineOperation::SurfaceOutlineOperation(long operationId, SurfaceOutlineEngineParams& params)
    : Operation(operationId, params), DRAVIN_KIND_SLICEABLE(params, EngineSettingsOf(params).LayerHeight()),
      m_surfaceOutlineParams(params)
{
}

SurfaceOutlineOperation::~SurfaceOutlineOperation() = default;

bool SurfaceOutlineOperation::SelectEntities(GeometryPurpose purpose)
{
    // ExactOverlapOperation makes the same call with false as the last argument, so the two are
    // not interchangeable.
    return HostBinding().SelectSurfaceEntities(purpose, false, false, true);
}

ExactOverlapOperation::ExactOverlapOperation(ExactOverlapEngineParams& params)
    : Operation(params), DRAVIN_KIND_SLICEABLE(params, EngineSettingsOf(params).LayerHeight()),
      m_exactOverlapParams(params)
{
}

ExactOverlapOperation::ExactOverlapOperation(long operationId, ExactOverlapEngineParams& params)
    : Operation(operationId, params), DRAVIN_KIND_SLICEABLE(params, EngineSettingsOf(params).LayerHeight()),
      m_exactOverlapParams(params)
{
}

ExactOverlapOperation::~ExactOverlapOperation() = default;

bool ExactOverlapOperation::SelectEntities(GeometryPurpose purpose)
{
    return HostBinding().SelectSurfaceEntities(purpose, false, false, false);
}

// Bases are built before members, so Sliceable is handed m_keptLayerHeight before the last
// initialiser gives it a value; Sliceable's constructor must not read it. With a height of 0.5 at
// construction, a later change to 0.8 in the parameters leaves the kept height at 0.5.
UniformRotaryOperation::UniformRotaryOperation(UniformRotaryEngineParams& params)
    : Operation(params), DRAVIN_KIND_SLICEABLE(params, m_keptLayerHeight), m_rotaryParams(params),
      m_keptLayerHeight(EngineSettingsOf(params).LayerHeight())
{
}

UniformRotaryOperation::UniformRotaryOperation(long operationId, UniformRotaryEngineParams& params)
    : Operation(operationId, params), DRAVIN_KIND_SLICEABLE(params, m_keptLayerHeight), m_rotaryParams(params),
      m_keptLayerHeight(EngineSettingsOf(params).LayerHeight())
{
}

UniformRotaryOperation::~UniformRotaryOperation() = default;

bool UniformRotaryOperation::SelectEntities(GeometryPurpose purpose)
{
    return HostBinding().SelectUniformRotarySliceableEntity(purpose);
}

#undef DRAVIN_KIND_SLICEABLE
