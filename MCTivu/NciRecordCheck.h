#pragma once
// The check every reader of an operation's NCI makes before it uses a move: a tip, axis point or feed that is
// not a finite number (a NaN or an infinity) would spread into everything made from the run (simulation
// commands, facets, lengths, merged or edited NCI), so such a record is refused and the user told which.
#include "MCTivu/MCTivuExport.h"
#include "platform/host/sdk/Nci.h"

#include <cstdint>
#include <string>

// False for a move (code 11) with a coordinate of its tip or axis point, or its feed, not finite in single
// precision (a NaN, an infinity, or beyond 3.4e38 as a 1e300 is); true for every other record.
MCTIVU_EXPORT bool NciMoveFinite(nci_bin const& record);
// The warning naming the operation (its id and comment) and the record's index in the operation's run.
MCTIVU_EXPORT std::wstring NonFiniteNciMessage(int32_t operationId, int64_t index);
// For a move that is not finite: posts that warning as a host warning and answers true, so that the reader
// leaves the record out. False, nothing said, for every other record.
MCTIVU_EXPORT bool RefuseNonFiniteNci(nci_bin const& record, int32_t operationId, int64_t index);
