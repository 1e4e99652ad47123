// Selection of an operation's host entities and its chains by chain type.
#include "Dravin/DravinGeneric/binding/MCAMOp.h"

bool MCAMOp::SelectGeometry(GeometryPurpose, CWnd*, UILabel*)
{
    return false;
}

bool MCAMOp::SelectSliceableEntities(GeometryPurpose)
{
    return false;
}

bool MCAMOp::SelectSurfaceEntities(GeometryPurpose, bool, bool, bool)
{
    return false;
}

bool MCAMOp::SelectUniformRotarySliceableEntity(GeometryPurpose)
{
    return false;
}

bool MCAMOp::SelectSolidSurfaceEntities(GeometryPurpose, bool, std::vector<int32_t>&, std::vector<int32_t>&, bool)
{
    return false;
}

void MCAMOp::RestoreLevelAndBlankState(std::vector<int32_t> const&, std::vector<int32_t> const&) {}

void MCAMOp::ShowSelectedEntities(GeometryPurpose) {}

void MCAMOp::ShowSelectedContainmentSurfaces() {}

int MCAMOp::FlagSelectedEntities(std::shared_ptr<std::vector<int32_t>>, GeometryPurpose)
{
    return 0;
}

void MCAMOp::UnflagSelectedEntities(std::shared_ptr<std::vector<int32_t>>) {}

void MCAMOp::SetEntities(CncGaf::UtArray<DB_LIST_ENT*> const&, GeometryPurpose, bool) {}

void MCAMOp::SetEntities(std::vector<DB_LIST_ENT*>& selection, GeometryPurpose, bool)
{
    selection.clear();
}

int MCAMOp::NumEntities(GeometryPurpose purpose) const
{
    return m_selectedEntities.CountEntities(purpose);
}

int MCAMOp::NumContainmentSurfs() const
{
    return static_cast<int>(m_containmentSurfaces.NumEnts());
}

void MCAMOp::DeleteEntities(GeometryPurpose purpose)
{
    m_selectedEntities.DeleteEntities(purpose);
}

void MCAMOp::DeleteContainmentSurfs(GeometryPurpose purpose)
{
    m_containmentSurfaces.DeleteEntities(purpose);
}

void MCAMOp::DeleteSldFaceEntities(GeometryPurpose) {}

MCChains* MCAMOp::ChainSet(MCChainType)
{
    return nullptr;
}

MCChains const* MCAMOp::ChainSet(MCChainType) const
{
    return nullptr;
}

int MCAMOp::GetChainCountOfType(MCChainType) const
{
    return 0;
}

CHAIN* MCAMOp::GetSelectedChains(MCChainType) const
{
    return nullptr;
}

bool MCAMOp::SelectChainsOfType(MCChainType)
{
    return false;
}

void MCAMOp::DeleteChainsOfType(MCChainType) {}

std::vector<ProfileList> MCAMOp::MakeProfilesFromChainsOfType(MCChainType)
{
    return {};
}

void MCAMOp::AppendChainsToOp(MCChainType, CHAIN*) {}

void MCAMOp::SaveChainsToOp() {}
