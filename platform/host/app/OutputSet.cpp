#include "platform/host/app/OutputSet.h"

#include "platform/win/FileSystem.h"
#include "platform/win/WholeFile.h"
#include "platform/win/WideText.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace
{
constexpr char kOutputLockName[] = ".camhost-output.lock";
constexpr char kProbeName[] = "camhost-probe";

std::wstring SystemText(int code)
{
    return winstub::Utf8ToWide(std::strerror(code));
}

// A new file beside the final one, never an existing file or a link planted there.
int CreateTemporary(std::filesystem::path const& final, std::filesystem::path& temporary)
{
    // Appended piece by piece: GCC 12 at -O3 takes `"." + std::string` for an overlapping copy (-Wrestrict).
    std::string name = ".";
    name += final.filename().string();
    name += ".XXXXXX";
    std::string pattern = (final.parent_path() / name).string();
    int const fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0)
    {
        temporary = pattern;
        // mkostemp makes the file private; the output files get the usual mode.
        mode_t const mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    return fd;
}

// The bytes whole on disk, at the file's end or, where given, at `offset`; or the reason they are not. The
// cancel flag, where given, is polled between pieces of a large file.
bool WriteBytes(int fd, std::string_view bytes, std::atomic<bool> const* cancel, int& code,
                std::int64_t offset = -1)
{
    std::size_t const piece = std::size_t(1) << 20;
    std::size_t done = 0;
    while (done < bytes.size())
    {
        if (cancel && cancel->load())
        {
            code = ECANCELED;
            return false;
        }
        std::size_t const want = std::min(piece, bytes.size() - done);
        int const error = offset < 0 ? winstub::WriteFully(fd, bytes.data() + done, want)
                                     : winstub::WriteFullyAt(fd, bytes.data() + done, want,
                                                             offset + static_cast<std::int64_t>(done));
        if (error != 0)
        {
            code = error;
            return false;
        }
        done += want;
    }
    return true;
}

// A file of no name in the folder, on the file system of the files it will become; -1 with errno set.
// `unnamed` tells whether it can be linked into the folder later (a named file unlinked at once cannot).
int CreateScratch(std::filesystem::path const& folder, std::wstring const& name, bool& unnamed)
{
    int const fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    unnamed = fd >= 0;
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT))
        return fd;
    // Where the file system makes no unnamed files: a named one, unlinked at once.
    std::filesystem::path path;
    int const named = CreateTemporary(folder / winstub::ToPath(name), path);
    if (named >= 0)
        ::unlink(path.c_str());
    return named;
}

// The unnamed file under a new temporary name beside the final one, with the usual mode; false when the
// system would not link it.
bool LinkUnnamed(int fd, std::filesystem::path const& final, std::filesystem::path& temporary)
{
    mode_t const mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0)
        return false;
    std::string const self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        std::filesystem::path name;
        int const probe = CreateTemporary(final, name);
        if (probe < 0)
            return false;
        ::close(probe);
        ::unlink(name.c_str());
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        {
            temporary = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// `length` bytes of `from` at `offset` appended to `to`: in the kernel where it can, else through a buffer.
// The cancel flag is polled between pieces.
bool CopyBytes(int from, std::uint64_t offset, std::uint64_t length, int to, std::atomic<bool> const& cancel,
               int& code)
{
    std::uint64_t const piece = std::uint64_t(8) << 20;
    auto in = static_cast<off64_t>(offset);
    bool kernel = true;
    std::string buffer;
    while (length > 0)
    {
        if (cancel.load())
        {
            code = ECANCELED;
            return false;
        }
        std::size_t const want = static_cast<std::size_t>(std::min(piece, length));
        ssize_t n = -1;
        if (kernel)
        {
            n = ::copy_file_range(from, &in, to, nullptr, want, 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL))
            {
                kernel = false;
                continue;
            }
        }
        else
        {
            buffer.resize(want);
            n = winstub::ReadFullyAt(from, buffer.data(), want, in);
            if (n > 0)
            {
                std::string_view const read(buffer.data(), static_cast<std::size_t>(n));
                if (!WriteBytes(to, read, &cancel, code))
                    return false;
                in += n;
            }
        }
        // Only the kernel's copy answers EINTR here: the read retries its own.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            code = n < 0 ? errno : EIO;
            return false;
        }
        length -= static_cast<std::uint64_t>(n);
    }
    return true;
}
} // namespace

bool CheckOutputFolder(std::filesystem::path const& folder, std::wstring& error)
{
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (!std::filesystem::is_directory(folder, code))
    {
        error = L"cannot create the output folder " + winstub::FromPath(folder) +
                (code ? L": " + winstub::Utf8ToWide(code.message()) : std::wstring());
        return false;
    }
    std::filesystem::path probe;
    int const fd = CreateTemporary(folder / kProbeName, probe);
    if (fd < 0)
    {
        error =
            L"cannot write into the output folder " + winstub::FromPath(folder) + L": " + SystemText(errno);
        return false;
    }
    ::close(fd);
    std::filesystem::remove(probe, code);
    return true;
}

namespace
{
// The folder held for one run's output set: a lock on a file in it, taken in turns by the runs writing
// there. The holder removes the file as it lets go, so a run that waited on the removed file locks anew.
class OutputFolderLock
{
public:
    ~OutputFolderLock()
    {
        if (m_fd < 0)
            return;
        ::unlink(m_path.c_str());
        ::close(m_fd);
    }

    // Waits while another run holds the folder; false with a message, or with none when cancelled.
    bool Take(std::filesystem::path const& folder, std::atomic<bool> const& cancel, std::wstring& error,
              std::function<void(std::wstring const&)> const& sayWaiting)
    {
        m_path = folder / kOutputLockName;
        bool said = false;
        for (;;)
        {
            int const fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
            if (fd < 0)
            {
                error =
                    L"cannot lock the output folder " + winstub::FromPath(folder) + L": " + SystemText(errno);
                return false;
            }
            while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            {
                if (errno != EWOULDBLOCK && errno != EINTR)
                {
                    error = L"cannot lock the output folder " + winstub::FromPath(folder) + L": " +
                            SystemText(errno);
                    ::close(fd);
                    return false;
                }
                if (cancel.load())
                {
                    ::close(fd);
                    return false;
                }
                if (!said && sayWaiting)
                    sayWaiting(L"waiting for the output folder " + winstub::FromPath(folder) +
                               L": another run is writing its output there (it holds " +
                               winstub::FromPath(m_path) + L")");
                said = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            struct stat held = {}, now = {};
            if (::fstat(fd, &held) == 0 && ::lstat(m_path.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
                held.st_ino == now.st_ino)
            {
                m_fd = fd;
                return true;
            }
            ::close(fd);
        }
    }

private:
    std::filesystem::path m_path;
    int m_fd = -1;
};

// Whether the name is one CreateTemporary makes for the file: "." + name + "." + six characters.
bool TemporaryOf(std::string const& name, std::string const& file)
{
    return name.size() == file.size() + 8 && name[0] == '.' && name.compare(1, file.size(), file) == 0 &&
           name[file.size() + 1] == '.';
}

// Temporary files of the set's names that a run ended by force left behind: with the folder held, no other
// run is writing them.
void RemoveStaleTemporaries(std::filesystem::path const& folder, std::vector<std::wstring> const& names)
{
    std::error_code code;
    std::vector<std::filesystem::path> stale;
    for (auto const& entry : std::filesystem::directory_iterator(folder, code))
    {
        std::string const name = entry.path().filename().string();
        bool ours = TemporaryOf(name, kProbeName);
        for (std::wstring const& file : names)
            ours = ours || TemporaryOf(name, winstub::WideToUtf8(file));
        if (ours && entry.is_regular_file(code) && !entry.is_symlink(code))
            stale.push_back(entry.path());
    }
    for (auto const& path : stale)
        std::filesystem::remove(path, code);
}

// A second name of the file as it stands, to put it back by; empty when there is no such file.
std::filesystem::path KeepPrevious(std::filesystem::path const& final, int& code)
{
    code = 0;
    struct stat status = {};
    if (::lstat(final.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    std::filesystem::path kept;
    int const fd = CreateTemporary(final, kept);
    if (fd < 0)
    {
        code = errno;
        return {};
    }
    ::close(fd);
    ::unlink(kept.c_str());
    if (::link(final.c_str(), kept.c_str()) != 0)
    {
        code = errno;
        return {};
    }
    return kept;
}
} // namespace

OutputSetWriter::OutputSetWriter(std::filesystem::path folder, std::vector<std::wstring> names)
    : m_folder(std::move(folder))
{
    m_files.resize(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        m_files[i].name = std::move(names[i]);
}

OutputSetWriter::~OutputSetWriter()
{
    m_sync.Stop();
    for (File const& file : m_files)
        if (file.scratch >= 0)
            ::close(file.scratch);
}

bool OutputSetWriter::Open(std::wstring& error)
{
    for (File& file : m_files)
    {
        if (file.scratch >= 0)
            continue;
        file.scratch = CreateScratch(m_folder, file.name, file.unnamed);
        if (file.scratch < 0)
        {
            Fail(file, errno);
            error = m_error;
            return false;
        }
    }
    return true;
}

void OutputSetWriter::Fail(File const& file, int code)
{
    std::lock_guard<std::mutex> lock(m_errorMutex);
    if (m_failed.load())
        return;
    m_error = L"cannot write " + winstub::FromPath(m_folder / winstub::ToPath(file.name)) + L": " +
              SystemText(code);
    m_failed.store(true);
}

std::uint64_t OutputSetWriter::Reserve(std::size_t index, std::size_t size)
{
    File& file = m_files[index];
    std::uint64_t const offset = file.size;
    file.size += size;
    // A file that may stay as written goes to the disk a few megabytes behind the room handed out (the bytes
    // there are written by now), and what it holds so far is synced on the syncer's thread, so that the sync
    // at the end has little left to wait for (BackgroundSync.h).
    std::uint64_t const stretch = std::uint64_t(8) << 20;
    if (file.unnamed && !file.insertions && file.size - file.started >= 2 * stretch)
    {
        std::uint64_t const upTo = file.size - stretch;
        ::sync_file_range(file.scratch, static_cast<off64_t>(file.started),
                          static_cast<off64_t>(upTo - file.started), SYNC_FILE_RANGE_WRITE);
        file.started = upTo;
        m_sync.Ask(file.scratch);
    }
    return offset;
}

void OutputSetWriter::WriteAt(std::size_t index, std::uint64_t offset, std::string_view bytes)
{
    File const& file = m_files[index];
    if (m_failed.load() || bytes.empty())
        return;
    int code = 0;
    if (!WriteBytes(file.scratch, bytes, nullptr, code, static_cast<std::int64_t>(offset)))
        Fail(file, code);
}

void OutputSetWriter::PlaceholderAt(std::size_t index, std::uint64_t offset, std::size_t size,
                                    std::function<std::string()> make)
{
    m_files[index].later.push_back({offset, size, std::move(make)});
}

void OutputSetWriter::Append(std::size_t index, std::string_view bytes)
{
    WriteAt(index, Reserve(index, bytes.size()), bytes);
}

void OutputSetWriter::AppendLater(std::size_t index, std::function<std::string()> make)
{
    File& file = m_files[index];
    file.later.push_back({file.size, 0, std::move(make)});
    file.insertions = true;
}

void OutputSetWriter::AppendPlaceholder(std::size_t index, std::string_view guess,
                                        std::function<std::string()> make)
{
    std::uint64_t const offset = Reserve(index, guess.size());
    PlaceholderAt(index, offset, guess.size(), std::move(make));
    WriteAt(index, offset, guess);
}

bool OutputSetWriter::Finish(File& file, std::filesystem::path& temporary, std::atomic<bool> const& cancel,
                             int& code)
{
    std::filesystem::path const final = m_folder / winstub::ToPath(file.name);
    std::vector<std::string> pieces;
    pieces.reserve(file.later.size());
    bool inPlace = file.unnamed;
    for (Later const& later : file.later)
    {
        pieces.push_back(later.make());
        inPlace = inPlace && pieces.back().size() == later.replaced;
    }
    if (inPlace)
    {
        bool whole = true;
        for (std::size_t i = 0; whole && i < pieces.size(); ++i)
            whole = WriteBytes(file.scratch, pieces[i], nullptr, code,
                               static_cast<std::int64_t>(file.later[i].offset));
        if (whole && ::fsync(file.scratch) != 0 && errno != EINVAL)
        {
            code = errno;
            whole = false;
        }
        if (!whole)
            return false;
        if (LinkUnnamed(file.scratch, final, temporary))
            return true;
        // Not to be linked here: put together anew below, the pieces now in place.
        for (std::size_t i = 0; i < pieces.size(); ++i)
            pieces[i].clear();
        for (Later& later : file.later)
            later.replaced = 0;
    }
    int const fd = CreateTemporary(final, temporary);
    if (fd < 0)
    {
        code = errno;
        return false;
    }
    // The scratch bytes with the pieces in their places.
    bool whole = true;
    std::uint64_t at = 0;
    for (std::size_t i = 0; whole && i < pieces.size(); ++i)
    {
        Later const& later = file.later[i];
        whole = CopyBytes(file.scratch, at, later.offset - at, fd, cancel, code) &&
                WriteBytes(fd, pieces[i], &cancel, code);
        at = later.offset + later.replaced;
    }
    whole = whole && CopyBytes(file.scratch, at, file.size - at, fd, cancel, code);
    if (whole && ::fsync(fd) != 0 && errno != EINVAL)
    {
        code = errno;
        whole = false;
    }
    if (::close(fd) != 0 && whole)
    {
        code = errno;
        whole = false;
    }
    return whole;
}

bool OutputSetWriter::Finish(std::atomic<bool> const& cancel, std::wstring& error)
{
    error.clear();
    if (m_failed.load())
    {
        std::lock_guard<std::mutex> lock(m_errorMutex);
        error = m_error;
        return false;
    }
    if (cancel.load())
        return false;
    m_sync.Stop();
    OutputFolderLock lock;
    if (!lock.Take(m_folder, cancel, error, m_sayWaiting))
        return false;
    std::vector<std::wstring> names;
    for (File const& file : m_files)
        names.push_back(file.name);
    RemoveStaleTemporaries(m_folder, names);
    std::vector<std::filesystem::path> written;
    std::vector<std::filesystem::path> previous;
    auto const abandon = [&](std::wstring const& message)
    {
        std::error_code ignored;
        for (auto const& path : written)
            std::filesystem::remove(path, ignored);
        for (auto const& path : previous)
            if (!path.empty())
                std::filesystem::remove(path, ignored);
        error = message;
        return false;
    };
    for (File& file : m_files)
    {
        std::filesystem::path temporary;
        int code = 0;
        bool const whole = Finish(file, temporary, cancel, code);
        if (!temporary.empty())
            written.push_back(temporary);
        if (code == ECANCELED)
            return abandon(L"");
        if (!whole)
            return abandon(L"cannot write " + winstub::FromPath(m_folder / winstub::ToPath(file.name)) +
                           L": " + SystemText(code));
    }
    if (cancel.load())
        return abandon(L"");
    // The files they replace, kept under a second name until the whole set stands.
    for (File const& file : m_files)
    {
        std::filesystem::path const final = m_folder / winstub::ToPath(file.name);
        int code = 0;
        previous.push_back(KeepPrevious(final, code));
        if (code != 0)
            return abandon(L"cannot keep " + winstub::FromPath(final) + L" until the new set stands: " +
                           SystemText(code));
    }
    for (std::size_t i = 0; i < m_files.size(); ++i)
    {
        std::filesystem::path const final = m_folder / winstub::ToPath(m_files[i].name);
        if (::rename(written[i].c_str(), final.c_str()) == 0)
            continue;
        int const code = errno;
        // The files already replaced get their previous selves back (or go, where there was none).
        bool restored = true;
        for (std::size_t j = 0; j < i; ++j)
        {
            std::filesystem::path const done = m_folder / winstub::ToPath(m_files[j].name);
            restored = (previous[j].empty() ? ::unlink(done.c_str())
                                            : ::rename(previous[j].c_str(), done.c_str())) == 0 &&
                       restored;
            if (!previous[j].empty())
                previous[j].clear();
        }
        written.erase(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(i));
        return abandon(L"cannot replace " + winstub::FromPath(final) + L": " + SystemText(code) +
                       (restored ? L"; the previous output was put back"
                                 : L"; the previous output could not be put back whole"));
    }
    std::error_code ignored;
    for (auto const& path : previous)
        if (!path.empty())
            std::filesystem::remove(path, ignored);
    return true;
}

bool WriteOutputSet(std::filesystem::path const& folder, std::vector<OutputFile> const& files,
                    std::atomic<bool> const& cancel, std::wstring& error)
{
    error.clear();
    std::vector<std::wstring> names;
    for (OutputFile const& file : files)
        names.push_back(file.name);
    OutputSetWriter set(folder, names);
    if (!set.Open(error))
        return false;
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        set.Append(i, files[i].bytes);
        if (!files[i].next)
            continue;
        std::string piece;
        while (!set.Failed() && files[i].next(piece))
        {
            if (cancel.load())
                return false;
            set.Append(i, piece);
        }
    }
    return set.Finish(cancel, error);
}
