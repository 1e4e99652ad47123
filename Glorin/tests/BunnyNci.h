#pragma once
// The bundled bunny's large-format toolpath as NCI records: imported, sliced and generated as camhost's
// direct road does it, then written by the NCI writer. Made once per program; the host is reset afterwards.
#include "platform/host/sdk/Nci.h"

#include <vector>

// The operation's records without its run's start and end records.
std::vector<nci_bin> const& BunnyLargeFormatRecords();
