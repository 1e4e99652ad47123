#pragma once
// The host's import of outside meshes: binary and ASCII STL files become the facets the slicer takes.
#include "Slicer/FacetSource.h"
#include "Slicer/STLFacet.h"
#include "platform/host/sdk/SharedCorners.h"
#include "platform/host/sdk/Solids.h"

#include <memory>
#include <string>
#include <vector>

// Replaces the facets with those of the file; false with a message when the file is missing, unreadable, not
// an STL file, holds no facet or a corner that is not a finite number. What the reader reports of a file it
// still reads (a facet count that disagrees with the file's size) is added to the warnings when given. The
// reading polls the toolpath library's cancel flag: a cancelled import answers false with an empty message.
bool ImportStlMesh(std::wstring const& path, std::vector<STLFacet>& facets, std::wstring& error,
                   std::vector<std::wstring>* warnings = nullptr);

// The file's facets as the slicer reads them, under the rules and with the messages of ImportStlMesh: a
// binary file read from the file itself whenever the slicing needs its facets, never held (the file stays
// open while the model lives), a text file held as its reader makes it, each corner once.
bool ImportStlModel(std::wstring const& path, std::unique_ptr<FacetSource>& model, std::wstring& error,
                    std::vector<std::wstring>* warnings = nullptr);

// The file's corners, x, y, z each, three corners a facet, as the file holds them in single precision: under
// the rules and with the messages of ImportStlMesh, a binary file read straight into them (no facets made).
bool ImportStlCorners(std::wstring const& path, std::vector<float>& coordinates, std::wstring& error,
                      std::vector<std::wstring>* warnings = nullptr);

// The file as the host's mesh, each repeated corner held once: the mesh, error, warnings and outcome that
// ImportStlCorners and then MeshCorners::OfSingles give, a binary file's corners shared a block at a time as
// they are read, never held whole. A binary file of `diskCorners` corners or more is written to a scratch
// file as it is read instead (MeshCornerFile: the same corners, on disk), unless none can be made or written.
bool ImportStlMeshCorners(std::wstring const& path, hostsdk::MeshCorners& mesh, std::wstring& error,
                          std::vector<std::wstring>* warnings = nullptr,
                          std::size_t diskCorners = static_cast<std::size_t>(-1));

// The facets' corners in single precision, as ImportStlCorners gives them; false when a coordinate is not a
// single-precision number (the coordinates are then of no use).
bool SingleCornersOf(std::vector<STLFacet> const& facets, std::vector<float>& coordinates);

// Every processor of the process for the host's work on an imported mesh (its repeated corners found), and
// large pages for its buffers.
hostsdk::Processors MeshProcessors();
