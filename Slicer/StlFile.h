#pragma once
// The binary STL file shared by the slicers: an 80-byte header, a 32-bit facet count and 50-byte records.
#include "Slicer/STLFacet.h"
#include "Slicer/SlicerExport.h"

#include <atomic>
#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <string>
#include <vector>

// Loads facets into the working model (and, when given, the reference model), extending the height limits.
// With facets given the file is not touched. Messages go to the slicer's stream. Once the cancel flag is set
// the reading stops, as at a missing record but without a message.
SLICER_EXPORT bool ReadStlModel(std::wstring const& path, std::vector<STLFacet> const* given,
                                std::vector<STLFacet>& working, std::vector<STLFacet>* reference,
                                double& zMin, double& zMax, std::atomic<bool> const* cancel = nullptr);
// The same with the facets handed over: moved into an empty working model when no reference is kept, copied
// otherwise. The facets given are left empty either way.
SLICER_EXPORT bool ReadStlModel(std::vector<STLFacet>&& given, std::vector<STLFacet>& working,
                                std::vector<STLFacet>* reference, double& zMin, double& zMax);
// Writes every facet; false when the file cannot be made or a record fails ("Error saving STL!").
bool SaveStlModel(std::wstring const& path, std::vector<STLFacet> const& facets);
// Opens the file and writes the zero header and the count.
bool OpenStlForWriting(std::wstring const& path, std::ofstream& out, uint32_t count);
