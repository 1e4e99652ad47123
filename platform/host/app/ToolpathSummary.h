#pragma once
// The summary a run ends with, on both roads: from the engine's layers (the command line) or from the
// operation's NCI run as the add-in wrote it (scripts).
#include "platform/host/app/PlanarSliceJob.h"

#include <cstdint>
#include <string>
#include <vector>

// The value with the given decimals; one too large for fixed digits (1e300 written out whole) in exponent form.
std::wstring FixedDecimals(double value, int decimals);

// "Layers: L, sections: S[, beads: B]" and "Bead length: X mm, estimated time: h:mm:ss". Beads are named
// only where they are counted.
std::vector<std::wstring> ToolpathSummaryLines(ToolpathTotals const& totals, bool metric, bool withBeads);

// The totals of the operation's NCI run: layers as the process comments number them, sections as
// start-of-operation records, the length deposited and the time of every move (rapids at the machine's rate),
// in seconds. Segments are not counted (0).
ToolpathTotals SumNciRun(int32_t operationId);
