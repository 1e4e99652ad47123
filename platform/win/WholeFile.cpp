/*
 * Writes a file through a buffer into a temporary, then renames that over the target; the
 * descriptor loops below retry interrupted calls. A writer goes through Open, then Write or
 * WriteAt, then Commit, and Flush moves the buffer to the descriptor. The first error text is kept
 * and makes the later steps fail, so a caller may look only at the last answer. A failed Commit
 * and the destructor of an uncommitted writer both clean up through Abandon.
 */
#include "platform/win/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace winstub
{
namespace
{
std::atomic<std::int64_t> g_spaceForTest{-1};
std::atomic<int> g_spaceCodeForTest{ENOSPC};

// What a writer holds before it writes: its pages stay with the process once touched, and a quarter of a
// megabyte writes as fast as a whole one (an add-in run on the ring torus peaked 0.7 MB higher with 1 MB).
constexpr std::size_t kBufferBytes = std::size_t(1) << 18;

std::string RandomLetters()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    // The size of kLetters counts its closing null: 36 characters give 37, so the highest index is
    // 35.
    std::uniform_int_distribution<int> pick(0, int(sizeof kLetters) - 2);
    std::string letters(10, 'x');
    for (char& c : letters)
        c = kLetters[pick(device)];
    return letters;
}

std::string Quoted(std::filesystem::path const& path)
{
    // Appended: GCC 12 at -O3 warns falsely (-Wrestrict) of a string put in front of a path's text.
    std::string quoted = "\"";
    quoted += path.string();
    quoted += '"';
    return quoted;
}
} // namespace

int WriteFully(int fd, void const* data, std::size_t size)
{
    auto const* bytes = static_cast<char const*>(data);
    while (size > 0)
    {
        ssize_t const n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes 0 bytes sets no errno; it is reported as EIO, since trying again
        // could loop for ever.
        if (n <= 0)
            return n < 0 ? errno : EIO;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

long ReadRetrying(int fd, void* data, std::size_t size)
{
    for (;;)
    {
        ssize_t const n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        return static_cast<long>(n);
    }
}

int WriteFullyAt(int fd, void const* data, std::size_t size, std::int64_t offset)
{
    auto const* bytes = static_cast<char const*>(data);
    while (size > 0)
    {
        ssize_t const n = ::pwrite(fd, bytes, size, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        bytes += n;
        offset += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

int OpenScratchFile()
{
    std::error_code ignored;
    std::filesystem::path const folder = std::filesystem::temp_directory_path(ignored);
    // O_TMPFILE takes a folder and makes a file without a name in it, so there is nothing to
    // unlink later.
    return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

long ReadFullyAt(int fd, void* data, std::size_t size, std::int64_t offset)
{
    auto* bytes = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < size)
    {
        // Both the buffer and the offset move on by done: if 40 of 100 bytes at offset 50 arrive,
        // the next call asks for 60 at offset 90.
        ssize_t const n = ::pread(fd, bytes + done, size - done, off_t(offset) + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long>(done);
}

WholeFileWriter::WholeFileWriter(std::filesystem::path target) : m_target(std::move(target)) {}

WholeFileWriter::~WholeFileWriter()
{
    if (!m_committed)
        Abandon();
}

bool WholeFileWriter::Fail(std::string const& what, int code)
{
    // Only the first failure is recorded, so a later EBADF from a call on the failed writer does
    // not hide the cause.
    if (m_error.empty())
        m_error = what + ": " + std::strerror(code);
    return false;
}

bool WholeFileWriter::Open()
{
    // A repeated Open on an open writer changes nothing and succeeds; on a failed writer it stays
    // false.
    if (m_fd >= 0 || Failed())
        return !Failed();
    std::filesystem::path folder = m_target.parent_path();
    // A target given as a bare file name has an empty parent, which open would refuse as a path.
    if (folder.empty())
        folder = ".";
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        std::string hidden = ".";
        hidden += m_target.filename().string();
        hidden += '.';
        hidden += RandomLetters();
        hidden += ".tmp";
        std::filesystem::path const name = folder / hidden;
        // O_EXCL refuses a name that exists, and only that failure (EEXIST) is worth new letters.
        // Mode 0666 leaves the permissions to the umask, as for a file made in the ordinary way.
        m_fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd >= 0)
        {
            m_temporary = name;
            m_buffer.reserve(kBufferBytes);
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    return Fail("cannot write " + Quoted(m_target) + " (a new file in " + Quoted(folder) + ")", errno);
}

bool WholeFileWriter::Flush()
{
    if (Failed() || m_fd < 0)
        return Fail("cannot write " + Quoted(m_target), EBADF);
    if (m_buffer.empty())
        return true;
    std::int64_t const space = g_spaceForTest.load();
    std::size_t size = m_buffer.size();
    int code = 0;
    // With space for 100 bytes, 80 written and 50 in the buffer, size is cut to 20; those are
    // written before the failure is reported.
    if (space >= 0 && m_written + size > std::uint64_t(space))
    {
        // What fits is written, as a full disk would take it.
        size = m_written >= std::uint64_t(space) ? 0 : std::size_t(std::uint64_t(space) - m_written);
        code = g_spaceCodeForTest.load();
    }
    if (int const error = WriteFully(m_fd, m_buffer.data(), size); error != 0)
        code = error;
    m_written += size;
    m_buffer.clear();
    if (code != 0)
        return Fail("cannot write " + Quoted(m_target), code);
    // A large file's data is synced behind its writes (BackgroundSync.h).
    std::uint64_t const stretch = std::uint64_t(16) << 20;
    // Asked for once at least 16 MiB have been written since the last request; the check runs per
    // flush, not per byte.
    if (m_written - m_syncAsked >= stretch)
    {
        m_syncAsked = m_written;
        m_sync.Ask(m_fd);
    }
    return true;
}

bool WholeFileWriter::Write(std::string_view bytes)
{
    if (Failed() || m_fd < 0)
        return Fail("cannot write " + Quoted(m_target), EBADF);
    // The buffer goes out first to keep the bytes in order. With 200000 held and 100000 added, the
    // sum passes 262144, so the old bytes are flushed and the new ones buffered; a piece of 262144
    // or more is flushed at once.
    if (m_buffer.size() + bytes.size() > kBufferBytes)
    {
        if (!Flush())
            return false;
        if (bytes.size() >= kBufferBytes)
        {
            m_buffer.assign(bytes);
            return Flush();
        }
    }
    m_buffer.append(bytes);
    return true;
}

bool WholeFileWriter::WriteAt(std::uint64_t offset, std::string_view bytes)
{
    // The range may still lie in the buffer, so it must reach the file before it can be
    // overwritten. The positioned write leaves the descriptor's offset alone, and later appends go
    // on at the end.
    if (!Flush())
        return false;
    if (offset + bytes.size() > m_written)
        return Fail("cannot write " + Quoted(m_target) + " past its end", EINVAL);
    if (int const code = WriteFullyAt(m_fd, bytes.data(), bytes.size(), std::int64_t(offset)); code != 0)
        return Fail("cannot write " + Quoted(m_target), code);
    return true;
}

bool WholeFileWriter::Commit(bool sync)
{
    if (!Flush())
    {
        Abandon();
        return false;
    }
    // Flush handed m_fd to m_sync, so the syncing stops before the descriptor is closed and its
    // number can go to another file.
    m_sync.Stop();
    // A failed sync does not return here: the descriptor must still be closed, and the recorded
    // error then prevents the rename.
    if (sync && ::fsync(m_fd) != 0)
        Fail("cannot write " + Quoted(m_target), errno);
    if (::close(m_fd) != 0 && !Failed())
        Fail("cannot write " + Quoted(m_target), errno);
    m_fd = -1;
    // The temporary lies in the target's own folder, so the rename stays within one file system
    // and replaces the target in one step.
    if (!Failed() && ::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        Fail("cannot replace " + Quoted(m_target), errno);
    if (Failed())
    {
        Abandon();
        return false;
    }
    m_committed = true;
    // The folder holds the new name, so it is synced too. The file is already in place by now, and
    // a failure here does not change the answer.
    if (sync)
    {
        std::filesystem::path folder = m_target.parent_path();
        int const dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0)
        {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return true;
}

void WholeFileWriter::Abandon()
{
    m_sync.Stop();
    if (m_fd >= 0)
    {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty())
    {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
    m_buffer.clear();
    // An abandoned writer is left with an error, so later calls to Open, Write or Commit fail
    // instead of starting again.
    if (!m_committed && m_error.empty())
        m_error = "not written: " + Quoted(m_target);
}

bool WriteWholeFile(std::filesystem::path const& target, std::string_view bytes, std::string* why, bool sync)
{
    // The chain stops at the first failure; if that is Open or Write, the destructor of writer
    // does the cleaning up.
    WholeFileWriter writer(target);
    bool const ok = writer.Open() && writer.Write(bytes) && writer.Commit(sync);
    if (!ok && why)
        *why = writer.Error();
    return ok;
}

void SetWholeFileSpaceForTest(std::int64_t bytes, int code)
{
    // The code is stored before the limit, so a writer that sees the new limit does not pair it
    // with the old code.
    g_spaceCodeForTest = code;
    g_spaceForTest = bytes;
}
} // namespace winstub
