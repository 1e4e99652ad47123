#pragma once
// The bundled bunny's large-format toolpath as NCI records: imported, sliced and generated as camhost's
// direct road does it, then written by the NCI writer. Made once per program; the host is reset afterwards.
#include "platform/host/sdk/Nci.h"

#include <string>
#include <vector>

// The operation's records without its run's start and end records.
std::vector<nci_bin> const& BunnyLargeFormatRecords();

// The same at a layer height and one bead width for every pass: a job at a printing resolution.
std::vector<nci_bin> BunnyRecordsAt(double layerHeight, double bead);
// The parameter document of that layer height and bead, as `params OP FILE` reads it.
std::string FineParamsDocument(double layerHeight, double bead);
