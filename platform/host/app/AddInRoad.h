#pragma once
// The host's side of an add-in's operation: the imported part as a mesh entity and the regeneration of an
// operation through the add-in that owns it. camhost's script lines run on these, and so do the tests and
// benchmarks that drive a loaded add-in without a script.
#include "Slicer/STLFacet.h"
#include "platform/host/sdk/AddIns.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// The facets as one mesh entity on the level; its id, 0 when the host refuses it.
int32_t AddMeshOfFacets(std::vector<STLFacet> const& facets, int32_t level);

// The operation's NCI run as text, a line a record: its index, code, operation id and, for a five-axis move,
// its tip, axis, feed, kind, flags, secondary and auxiliary vectors, for a comment its text. False when a record
// could not be read (the lines before it are written).
bool WriteNciRunText(int32_t operationId, std::ostream& out);

// Whether the operation's NCI run holds a move.
bool NciRunHasMoves(int32_t operationId);

// Regenerates the operation through the owner's regenerate entry inside a run of its NCI, as the host does:
// the run begun, the entry called (the slicer's own texts kept off the standard output), the run closed, and
// the operation's out-of-date mark cleared unless the entry forgot the run (nci_manager mode 11). False, with
// the reason, when there is no such operation, the owner has no such entry, or the run the entry left holds
// no move (the regeneration failed or was cancelled: the operation keeps its out-of-date mark).
bool RegenerateOperation(hostsdk::AddIn& owner, int32_t operationId, int& result, std::wstring& error);
