/*
 * Turns the drawn outline chains and the owned parameters into one outline engine, and runs the
 * dialog that edits those parameters. The engine build first weighs the work from the chains'
 * extent, then makes profiles, seams and suppression volumes, and creates the engine last. A
 * refusal leaves the engine null. Settings derived from others are refreshed after an accepted
 * dialog, and the approach length once more just before the engine is made.
 */
#include "Dravin/DravinQUOR/operations/QUOROutlineOperation.h"

#include "Baskel/QUORCore/Engines/QUOROutlineEngine.h"
#include "Baskel/QUORCore/Features/PullBackSuppressVolumes.h"
#include "Baskel/QUORCore/Params/PlanarSliceWork.h"
#include "Dravin/DravinQUOR/QUORResources.h"
#include "Dravin/DravinQUOR/operations/QUORParameterConversion.h"
#include "Dravin/DravinQUOR/sheets/QUOROutlinePropSheet.h"
#include "MCTivu/ChainConversions.h"
#include "Tivu/Profile.h"
#include "platform/host/sdk/Messages.h"
#include "platform/ui/CString.h"
#include "platform/ui/PropertySheet.h"

#include <algorithm>

namespace
{
constexpr unsigned kOutlineName = 292;
constexpr uint8_t kOutlineLegacyKind = 6;

void FillOutlineInfo(MCAMOp::OperationInfo& info)
{
    // The name's id belongs to the add-in's module, so that module has to be current for the load.
    DravinQUOR::ResourceSwitch const resources;
    CString name;
    name.LoadString(kOutlineName);
    info.name = name.GetString();
    info.ownerName = L"DravinQUOR";
    info.regenEntry = L"QUOROutlineRegen";
    info.geometryEntry = L"QUOROutlineGeom";
    info.parameterEntry = L"QUORPrmMgrOutline";
    info.process = 3;
    info.strategy = 2;
}
} // namespace

QUOROutlineOperation::QUOROutlineOperation() : OutlineOperation(m_quorParams)
{
    FillOutlineInfo(m_opInfo);
}

QUOROutlineOperation::QUOROutlineOperation(long operationId) : OutlineOperation(operationId, m_quorParams)
{
    FillOutlineInfo(m_opInfo);
}

QUOROutlineOperation::~QUOROutlineOperation() = default;

ConversionResult QUOROutlineOperation::ConvertParameters(MCAMOp& op)
{
    // The kind byte is read from the host's record, not from the parameter file; it decides
    // whether the older layout is converted before the update.
    bool const legacy = op.Operation().legacy_kind == kOutlineLegacyKind;
    return static_cast<ConversionResult>(
        ConvertQUORParameterFile(QUORConverterKind::outline, op.ParamFilePath(), legacy));
}

void QUOROutlineOperation::CopySharedParameters()
{
    // The one parameter object serves as engine, seam and guide settings at once, hence its three
    // appearances.
    ShareOutlineSettings(m_quorParams, m_quorParams, m_quorParams, m_quorParams.GetOutlineParams().Bead());
}

void QUOROutlineOperation::GetToolpathEngine()
{
    // An engine already built is kept, so later calls cost nothing and parameter changes do not
    // reach it here; without a bound operation there are no chains to read.
    if (m_engine || !m_mcOp)
        return;
    QUOROutlineEngineParams& p = m_quorParams;
    MCAMOp& op = *m_mcOp;

    // The work is judged on the chains' entities before any is sampled: three lines 1e30 mm long, sampled
    // every 1e6 mm, asked for more than 4 GB. No engine: the regeneration ends, the refusal said.
    double extent = 0.0;
    // The largest extent of the four chain kinds counts, so one huge containment or suppressant
    // chain can refuse the work even when the outline is small.
    for (MCChainType const type :
         {MCChainType::outline, MCChainType::containment, MCChainType::startLine, MCChainType::suppressant})
        extent = std::max(extent, ChainsExtent(op.GetSelectedChains(type)));
    if (std::wstring const refusal = OutlineWorkRefusal(extent, p); !refusal.empty())
    {
        message_box_ok(refusal.c_str(), L"Orvex", nullptr);
        return;
    }

    std::vector<ProfileList> const outlines = op.MakeProfilesFromChainsOfType(MCChainType::outline);
    std::vector<Profile> profiles;
    // Only the first list supplies the outline, and its profiles are copied by value. Without
    // lists the vector stays empty.
    if (!outlines.empty())
        for (auto const& profile : outlines.front())
            profiles.push_back(*profile);
    std::vector<ProfileList> const containment = op.MakeProfilesFromChainsOfType(MCChainType::containment);
    SeamGeometry const seams(op.MakeProfilesFromChainsOfType(MCChainType::startLine), p.ChordTol());

    double low = 0.0;
    double high = 0.0;
    if (!profiles.empty())
    {
        // The stack starts at the first profile's lowest z: at z 2 with 10 layers of 0.5, low is 2
        // and high is 2 + 0.5 * 10 = 7. Without profiles both stay 0.
        low = profiles.front().MinPt().z;
        high = low + p.LayerHeight() * p.NumberOfLayers();
    }
    // The outline has no top layers of its own to stretch the volumes through.
    m_suppression = {p.ChordTol(), p.GetNumUncompressedRaftLayers(), 0, p.LayerHeight(), low, high};
    // Built from the stored settings rather than the parameters, so Suppression() reports exactly
    // what the volumes were given.
    PullBackSuppressVolumes const volumes(op.MakeProfilesFromChainsOfType(MCChainType::suppressant),
                                          m_suppression.chordTol, m_suppression.raftLayers, m_suppression.topLayers,
                                          m_suppression.layerHeight, m_suppression.firstZ, m_suppression.lastZ);
    // This kind passes the engine an empty list of start points.
    ProfileList const startPoints;

    DravinQUOR::ResourceSwitch const resources;
    p.SetApproachFeedLength(p.ClearanceHeight());
    m_engine = std::make_shared<QUOROutlineEngine>(p, profiles, containment, seams, startPoints, volumes,
                                                   static_cast<int>(op.OperationId()));
}

void QUOROutlineOperation::SetMiscIntsAndReals(VectorEnt firstPoint, int firstLayerValue, int layerCount)
{
    StoreQUORMiscValues(HostBinding(), firstPoint, firstLayerValue, layerCount, m_quorParams.LayerHeight(),
                        m_quorParams.InitialZHeight());
}

bool QUOROutlineOperation::RunGUI()
{
    DravinQUOR::ResourceSwitch const resources;
    QUOROutlinePropSheet sheet(HostBinding(), m_quorParams);
    // Every page is stored on OK alone.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    bool const accepted = RunGUIHelper(sheet);
    // A cancelled dialog leaves the derived settings untouched.
    if (accepted)
        CopySharedParameters();
    return accepted;
}
