#pragma once
// The sweep generator's storage: it collects the bead paths through the same storage interface as the
// engine's storage, keeping for every path its cross-section, its bead centre points and its axes as aligned
// four-float points, and the layers as ranges of paths.
#include "Glorin/Grelm/GrelmInterfaces.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace STLGen
{
struct PointSpan
{
    std::int64_t start = 0;  // in floats
    std::int64_t length = 0; // in floats
};

// A float buffer of points (four floats each) and one span per path; every span starts on a point boundary.
class PointStream
{
public:
    static constexpr std::int64_t InitialCapacity = 20'480'000;

    explicit PointStream(std::int64_t capacity = InitialCapacity);
    PointStream(PointStream&& other) noexcept;
    PointStream& operator=(PointStream&& other) noexcept;
    ~PointStream();

    void OpenSpan();
    // Appends to the last span.
    void Append(float x, float y, float z, float w);

    float const* Data() const { return m_data; }
    std::int64_t Capacity() const { return m_capacity; }
    std::vector<PointSpan> const& Spans() const { return m_spans; }

private:
    void Grow();

    float* m_data = nullptr;
    std::int64_t m_capacity = 0;
    std::vector<PointSpan> m_spans;
};

struct IRStorage
{
    explicit IRStorage(std::int64_t capacity = PointStream::InitialCapacity);

    PointStream profile;
    PointStream centre;
    PointStream axis;
    std::vector<std::int64_t> stepCounts;
    // (first path, end path) of each layer.
    std::vector<std::pair<std::int64_t, std::int64_t>> layers;
    std::int64_t pathCount = 0;
};

// Progress of a run as one percentage over all its stages; may be empty.
using ProgressCallback = std::function<void(int)>;

// Results of GenerateStock.
inline constexpr int StockWritten = 0;
inline constexpr int StockFolderFailed = 1;
// A file could not be written whole (WriteOutcome::Error says which and why), or the run was stopped; the
// files of earlier builds stay as they were.
inline constexpr int StockWriteFailed = 2;
inline constexpr int StockStopped = 3;

// What the writers of one run share: the question whether to stop (asked on the reporting thread only,
// between paths) and the first failure; the other workers see both and end.
class WriteOutcome
{
public:
    std::function<bool()> stop;

    // Whether the run should end: stopped or failed.
    bool Ending();
    // The reporting thread asks `stop`.
    bool AskStop();
    void Fail(std::string const& why);
    bool Failed() const { return m_failed.load(); }
    bool Stopped() const { return m_stopped.load(); }
    std::string Error() const;
    // The files written whole, in no particular order.
    void Wrote(std::filesystem::path const& file);
    std::vector<std::filesystem::path> Written() const;

private:
    std::vector<std::filesystem::path> m_written;
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_stopped{false};
    mutable std::mutex m_mutex;
    std::string m_error;
};

class GlorinIR : public Implements<IGrelmStorage>
{
public:
    // Each stream starts with room for `capacity` floats and doubles when full.
    explicit GlorinIR(std::int64_t capacity = PointStream::InitialCapacity);

    void addPath(PathBatch const& batch) override;
    bool isEmpty() const override { return m_storage->pathCount == 0; }
    void endGroup() override;

    IRStorage& Storage() { return *m_storage; }

    // Writes "Stock_full.stl", the layer files and the reduced file into the folder, on `threads` hardware
    // threads (0: as many as the platform reports). The IR's buffers are taken over: a second run has nothing
    // to write. Errors of any stage, also those raised on workers, leave the run after every thread has
    // ended; files already written stay.
    int GenerateStock(std::filesystem::path const& folder, bool layerMeshes, bool reduced,
                      ProgressCallback const& progress, unsigned threads = 0, WriteOutcome* outcome = nullptr);

private:
    std::unique_ptr<IRStorage> m_storage;
};
} // namespace STLGen
