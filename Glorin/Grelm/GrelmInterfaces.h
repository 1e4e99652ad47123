#pragma once
// The engine's interfaces; the order of the virtual operations is part of the binary interface.
#include "Glorin/Grelm/ITivuUnknown.h"
#include "Glorin/Grelm/IsosurfaceMesh.h"
#include "Glorin/Grelm/PathBatch.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class IGrelmStorage
{
public:
    static constexpr InterfaceId id{
        0xA8431954, 0x3971, 0x471D, {0x9F, 0xD9, 0x34, 0xE8, 0xA0, 0x47, 0x60, 0x23}};

    virtual void addPath(PathBatch const& batch) = 0;
    virtual bool isEmpty() const = 0;
    virtual void endGroup() = 0;
    virtual ~IGrelmStorage() = default;
};

class IGrelmStorageFinalizable
{
public:
    static constexpr InterfaceId id{
        0xD106E139, 0x4B64, 0x44B6, {0x89, 0x85, 0xB9, 0x61, 0x80, 0x40, 0xAD, 0x56}};

    // Moves the stored data into a new parameters object; the storage is left empty.
    virtual std::unique_ptr<ITivuUnknown> finalize() = 0;
    virtual ~IGrelmStorageFinalizable() = default;
};

class IGrelmIsosurfaceExtractor
{
public:
    static constexpr InterfaceId id{
        0xB4C8F86C, 0xA1B6, 0x4B6D, {0x96, 0x8C, 0xBE, 0x0A, 0x25, 0xF6, 0xC1, 0x07}};

    virtual IsosurfaceMesh& extract(IsosurfaceMesh& out, double centreX, double centreY, double centreZ,
                                    double halfX, double halfY, double halfZ, double cellSize) = 0;
    virtual ~IGrelmIsosurfaceExtractor() = default;
};

class IGrelmGlorinParameters
{
public:
    static constexpr InterfaceId id{
        0x4418133E, 0xD607, 0x4F21, {0xBF, 0xDF, 0xC4, 0x7E, 0x4F, 0xF4, 0x7E, 0x5E}};

    virtual float valueAt(double x, double y, double z) = 0;
    virtual void sliceImage(std::uint32_t* pixels, std::size_t width, std::size_t height, double z,
                            double halfSize, double centreX, double centreY) = 0;
    // Minimum x, y, z, then maximum x, y, z.
    virtual void boundingBox(double& minX, double& minY, double& minZ, double& maxX, double& maxY,
                             double& maxZ) = 0;
    virtual void minimumHalfSize(double& halfWidth, double& halfHeight) = 0;
    virtual std::unique_ptr<IGrelmIsosurfaceExtractor> createIsosurfaceExtractor() = 0;
    virtual ~IGrelmGlorinParameters() = default;
};

class IGrelmStorageAllocationTrackable
{
public:
    static constexpr InterfaceId id{
        0xD0A01BFB, 0xEB7E, 0x4CA1, {0xAC, 0x0D, 0x99, 0x91, 0xD6, 0x71, 0x29, 0xF0}};

    virtual std::size_t reservedBytes() = 0;
    virtual std::size_t usedBytes() = 0;
    virtual std::size_t growCount() = 0;
    virtual ~IGrelmStorageAllocationTrackable() = default;
};

class IGrelmStorageNCICountable
{
public:
    static constexpr InterfaceId id{
        0x0092D9EB, 0x417D, 0x47C0, {0xA1, 0x1E, 0x99, 0x6C, 0xF2, 0x64, 0x5A, 0xD0}};

    virtual std::size_t pointCount() = 0;
    virtual std::size_t pathCount() = 0;
    virtual std::size_t groupCount() = 0;
    virtual ~IGrelmStorageNCICountable() = default;
};

// On the parameters object: how slices are evaluated and their cells worked out. Indexed (the default), a
// sample takes the minimum over the segments its neighbourhood can hold, found through the index of the
// segment vectors made with the object; exhaustive, over every segment. The cells of a slab on every
// processor (the default) or one after another on the extracting thread. Every way gives the same mesh; the
// exhaustive field and the cells one after another are the reference the others are checked and measured
// against.
class IGrelmFieldControl
{
public:
    static constexpr InterfaceId id{
        0x5C2E81A7, 0x0B3D, 0x4F6A, {0x93, 0x1E, 0x6D, 0x42, 0xC8, 0x77, 0x05, 0xB9}};

    virtual void setIndexedField(bool indexed) = 0;
    virtual bool indexedField() = 0;
    virtual void setParallelCells(bool parallel) = 0;
    virtual bool parallelCells() = 0;
    virtual ~IGrelmFieldControl() = default;
};

// On the extractor: called on the extracting thread after every slice with the slices done and their
// total. Answering false stops the extraction at once; the mesh is then left empty and stopped() answers true.
using GrelmSliceProgress = bool (*)(void* context, std::int64_t done, std::int64_t total);

class IGrelmExtractionProgress
{
public:
    static constexpr InterfaceId id{
        0x7F0A4C19, 0xE25B, 0x4C83, {0xB1, 0x58, 0x2A, 0x90, 0x6E, 0x3D, 0xF4, 0x21}};

    virtual void setProgress(GrelmSliceProgress progress, void* context) = 0;
    virtual bool stopped() = 0;
    virtual ~IGrelmExtractionProgress() = default;
};
