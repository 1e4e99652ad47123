/*
 * Holds the host chains of one type for an operation and moves them between memory and the
 * operation's record. RetrieveFromOp replaces the held list with the stored one, SaveToOp writes
 * the held list back, and SetChains swaps in a new list before saving. The set owns the list
 * behind m_chains until FreeChains releases it, at the latest in the destructor.
 */
#include "Dravin/DravinGeneric/binding/MCChains.h"

#include "Baskel/BaskelGlobals.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "MCTivu/DialogHelpers.h"
#include "MCTivu/OperationChains.h"
#include "Tivu/TivuLogger.h"

#include <string>

namespace
{
// The name every chain set's chains are attached under.
constexpr int32_t kAttachNameId = 98;

int16_t HostChainType(MCChainType type)
{
    return static_cast<int16_t>(type);
}
} // namespace

MCChains::MCChains(MCChainType type, int32_t labelId) : m_labelId(labelId), m_type(type) {}

MCChains::~MCChains()
{
    FreeChains();
}

CString MCChains::LoadLabel(int32_t id)
{
    DravinGeneric::ResourceSwitch const resources;
    return LoadResourceString(static_cast<unsigned int>(id), nullptr);
}

void MCChains::RetrieveFromOp(int32_t opId)
{
    FreeChains();
    m_chains = RetrieveChainsFromOp(opId, HostChainType(m_type));
}

bool MCChains::SaveToOp(int32_t opId)
{
    std::wstring const type = std::to_wstring(static_cast<int32_t>(m_type));
    // Removal comes first even for an empty set, so saving a set without chains clears the type
    // from the operation and still succeeds.
    if (!RemoveChainsFromOp(opId, HostChainType(m_type)))
    {
        BaskelLogger().Write(L"Removing the chains of type " + type + L" from operation " + std::to_wstring(opId) +
                                 L" failed.",
                             false);
        return false;
    }
    if (!m_chains)
        return true;
    if (!AttachChainsToOp(m_chains, opId, LoadLabel(kAttachNameId).GetString(), HostChainType(m_type)))
    {
        BaskelLogger().Write(L"Attaching the chains of type " + type + L" to operation " + std::to_wstring(opId) +
                                 L" failed; the operation holds none of that type.",
                             false);
        return false;
    }
    return true;
}

bool MCChains::SetChains(CHAIN* chains, int32_t opId)
{
    // Its own list is already held; freeing it first would leave the set on freed chains.
    if (chains != m_chains)
    {
        FreeChains();
        m_chains = chains;
    }
    return SaveToOp(opId);
}

void MCChains::FreeChains()
{
    if (m_chains)
        free_chains(&m_chains);
    // Null marks the set as empty, so a second call, or the destructor after an explicit free,
    // finds nothing to release.
    m_chains = nullptr;
}
