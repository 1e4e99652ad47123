#pragma once
// Host chains kept with operations: built from entity ids, attached to, read back from and removed from an
// operation through the host's chain manager, and compared. Chain lists handed out are the caller's, released
// with free_chain or free_chains.
#include "MCTivu/MCTivuExport.h"
#include "platform/host/sdk/Chains.h"

#include <cstdint>
#include <string>
#include <vector>

// Both null, or as many chains with, chain by chain, the same sense of the first member and the same entities
// in the same order.
MCTIVU_EXPORT bool ChainsAreEqual(CHAIN const* a, CHAIN const* b);
// A new chain of the entities that join its ends within nc_tol, in id order (ids that join neither end are
// left out; adding stops at an id that is not found); reversed when asked.
MCTIVU_EXPORT CHAIN* ChainGeometry(std::vector<int32_t> const& ids, bool reverse);
// Stores copies of the chains with the operation under the type (the list stays the caller's); true for a
// null list. The title is cut to the request's 39 characters.
MCTIVU_EXPORT bool AttachChainsToOp(CHAIN* chains, int32_t opId, std::wstring const& title, int16_t type);
// Copies of the operation's chains of the type (255: all), or null; the current-operation record is kept.
MCTIVU_EXPORT CHAIN* RetrieveChainsFromOp(int32_t opId, int16_t type);
// Removes the operation's chains of the type (255: all) and keeps the others. False, with a text on the
// debugger output, when a chain of another type could not be attached again (it is lost) or the host refused.
MCTIVU_EXPORT bool RemoveChainsFromOp(int32_t opId, int16_t type);
// Opens the host's chain manager on the operation; whatever chains it leaves are released.
MCTIVU_EXPORT bool CallChainManagerMenuOnOp(int32_t opId, int16_t type);
