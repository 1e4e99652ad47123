#pragma once
// Files written whole or not at all. The bytes go into a temporary file beside the target (a hidden name with
// random letters, made exclusively and never through a link), every write, sync and close is checked, and
// only a whole file is renamed over the target: the previous file stays until then, and a target that is a
// link is replaced, not written through. A writer that is not committed removes its temporary.
#include "platform/win/BackgroundSync.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace winstub
{
// Writes all bytes to the descriptor, retrying interrupted and partial writes; 0, or the errno of the
// failure.
int WriteFully(int fd, void const* data, std::size_t size);
// Reads up to size bytes, retrying interrupted reads; the count read (0 at the end), or -1 with errno set.
long ReadRetrying(int fd, void* data, std::size_t size);
// As WriteFully, at an offset of the file (the descriptor's own offset is left as it is).
int WriteFullyAt(int fd, void const* data, std::size_t size, std::int64_t offset);
// Reads size bytes at an offset, retrying interrupted and partial reads; the count read (short only at the
// file's end), or -1 with errno set.
long ReadFullyAt(int fd, void* data, std::size_t size, std::int64_t offset);

// A file of no name in the temporary folder, for data a process keeps out of memory (gone once closed); -1
// when none can be made.
int OpenScratchFile();

class WholeFileWriter
{
public:
    explicit WholeFileWriter(std::filesystem::path target);
    ~WholeFileWriter();
    WholeFileWriter(WholeFileWriter const&) = delete;
    WholeFileWriter& operator=(WholeFileWriter const&) = delete;

    // Makes the temporary file beside the target; false with Error() set (the folder and the reason).
    bool Open();
    // Appends bytes (buffered); after a failure nothing more is written and every call answers false.
    bool Write(std::string_view bytes);
    bool Write(void const* data, std::size_t size)
    {
        return Write(std::string_view(static_cast<char const*>(data), size));
    }
    // Writes bytes at an offset already written (a header of counts known only at the end).
    bool WriteAt(std::uint64_t offset, std::string_view bytes);
    // Flushes, syncs (with `sync`, the folder too after the rename), closes and renames the temporary over
    // the target; false with Error() set, the temporary removed and the previous file kept.
    bool Commit(bool sync = true);
    // Removes the temporary; the target is not touched.
    void Abandon();

    bool Failed() const { return !m_error.empty(); }
    std::string const& Error() const { return m_error; }
    std::filesystem::path const& Target() const { return m_target; }
    std::filesystem::path const& TemporaryPath() const { return m_temporary; }
    std::uint64_t BytesWritten() const { return m_written + m_buffer.size(); }
    // The syncs made behind the writes of a large file (for tests and measurements).
    std::size_t SyncsBehind() const { return m_sync.Done(); }

private:
    bool Flush();
    bool Fail(std::string const& what, int code);

    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    std::string m_buffer;
    std::string m_error;
    std::uint64_t m_written = 0;
    // Where the last sync behind the writes was asked for.
    std::uint64_t m_syncAsked = 0;
    int m_fd = -1;
    bool m_committed = false;
    winstub::BackgroundSync m_sync;
};

// Writes the bytes as a whole file; false with `why` set (the path and the reason) when it could not.
bool WriteWholeFile(std::filesystem::path const& target, std::string_view bytes, std::string* why = nullptr,
                    bool sync = true);

// Test hook, like a full disk: every writer fails with `code` (ENOSPC) once it would hold more than `bytes`
// bytes on disk; a negative count turns the hook off.
void SetWholeFileSpaceForTest(std::int64_t bytes, int code = 28);
} // namespace winstub
