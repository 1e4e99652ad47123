#include "platform/host/app/ToolpathOutput.h"

#include "Baskel/Toolpath/TpInstruction.h"
#include "Dravin/DravinGeneric/operation/ToolpathReport.h"
#include "Tivu/Parallel.h"
#include "platform/win/FileSystem.h"
#include "platform/win/WideText.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

namespace
{
// Appends wide text to the output as it stands (wide output) or as its UTF-8 bytes.
void AppendText(std::wstring& out, std::wstring const& text)
{
    out += text;
}

void AppendText(std::string& out, std::wstring const& text)
{
    bool ascii = true;
    for (wchar_t const c : text)
        ascii = ascii && static_cast<unsigned long>(c) < 0x80;
    if (!ascii)
    {
        out += winstub::WideToUtf8(text);
        return;
    }
    for (wchar_t const c : text)
        out += static_cast<char>(c);
}

// The text of one layer's block, written straight into the caller's string: numbers by std::to_chars (the
// "%f" and "%d" texts std::to_wstring gives, without its locale and wide-character work per number), the
// writers' words converted once per builder, and no string made per move.
template <typename Char> class TextBuilder
{
public:
    using Text = std::basic_string<Char>;

    TextBuilder(TpLayerList const& layers, int32_t operationId, Text& out)
        : m_words(operationId, layers), m_out(out)
    {
        for (int p = 1; p < kPositions; ++p)
            AppendText(m_positions[p], m_words.GetPathPosition(static_cast<PathPosition>(p)));
        AppendText(m_positions[0], L"Retract");
        AppendText(m_move, L"Move");
    }

    // The block of one layer; blocks depend on no other layer.
    void Build(TpLayer const& layer)
    {
        Indent(0);
        Ascii("Layer ");
        Integer(layer.layerNumber);
        Ascii(" zHeight: ");
        Fixed(layer.zHeight);
        Ascii("\n");
        Instructions(1, layer.PreInstructions());
        int sectionNumber = 0;
        for (auto const& section : layer.Sections())
        {
            if (section)
                Section(*section, ++sectionNumber);
        }
        Instructions(1, layer.PostInstructions());
    }

private:
    static constexpr int kPositions = 11;

    void Indent(int depth) { m_out.append(static_cast<std::size_t>(2 * depth), Char(' ')); }

    void Ascii(std::string_view text)
    {
        if constexpr (std::is_same_v<Char, char>)
            m_out.append(text);
        else
            m_out.append(text.begin(), text.end());
    }

    void Chars(char const* first, char const* last)
    {
        Ascii(std::string_view(first, static_cast<std::size_t>(last - first)));
    }

    void Integer(long long value)
    {
        char digits[24];
        Chars(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    }

    void Fixed(double value)
    {
        char digits[FixedCharsSize];
        Chars(digits, FixedChars(digits, value));
    }

    // "( x, y, z)", as TpWritingEngine::GetPoint gives it.
    void Point(VectorEnt const& p)
    {
        Ascii("( ");
        Fixed(p.x);
        Ascii(", ");
        Fixed(p.y);
        Ascii(", ");
        Fixed(p.z);
        Ascii(")");
    }

    void Line(int depth, std::wstring const& text)
    {
        if (text.empty())
            return;
        Indent(depth);
        AppendText(m_out, text);
        m_out += Char('\n');
    }

    void Section(TpSection const& section, int number)
    {
        Indent(1);
        Ascii("Section ");
        Integer(number);
        Ascii(": ");
        AppendText(m_out, section.ToolpathTypeAsString());
        m_out += Char('\n');
        Instructions(2, section.PreInstructions());
        int segmentNumber = 0;
        for (auto const& segment : section.Segments())
        {
            if (segment)
                Segment(*segment, ++segmentNumber);
        }
        Instructions(2, section.PostInstructions());
    }

    void Segment(TpSegment const& segment, int number)
    {
        std::wstring const pass = m_words.GetPassTypeFlag(segment.passType);
        Indent(2);
        Ascii("Segment ");
        Integer(number);
        if (!pass.empty())
        {
            Ascii(": ");
            AppendText(m_out, pass);
        }
        m_out += Char('\n');
        Instructions(3, segment.PreInstructions());
        bool const fill = segment.passType == PassTypeFlag::fillPass;
        auto moves = [&](TpMovementList const& list, bool contour)
        {
            for (std::size_t i = 0; i < list.size(); ++i)
            {
                if (list[i])
                    Move(*list[i], fill, contour && i + 1 == list.size());
            }
        };
        moves(segment.approachMoves, false);
        moves(segment.leadIns, false);
        moves(segment.contourMoves, true);
        moves(segment.leadOuts, false);
        if (segment.retractMove)
            Move(*segment.retractMove, fill, false);
        Instructions(3, segment.PostInstructions());
    }

    void Move(TpMovement const& move, bool fill, bool lastContourMove)
    {
        Instructions(3, move.PreInstructions());
        int const shift = fill ? 1 : 0;
        Text const* word = &m_move;
        switch (move.GetPathPosition())
        {
        case TpMovement::PathPosition::Approach:
            word = &m_positions[1 + shift];
            break;
        case TpMovement::PathPosition::LeadIn:
            word = &m_positions[3 + shift];
            break;
        case TpMovement::PathPosition::Contour:
            word = &m_positions[(lastContourMove ? 7 : 5) + shift];
            break;
        case TpMovement::PathPosition::LeadOut:
            word = &m_positions[9 + shift];
            break;
        case TpMovement::PathPosition::Retract:
            word = &m_positions[0];
            break;
        case TpMovement::PathPosition::Undefined:
            break;
        }
        ProfileEnt const& geometry = move.Geometry();
        Indent(3);
        m_out += *word;
        Ascii(move.isFeedMove ? " feed " : " rapid ");
        Point(geometry.StartPt());
        m_out += Char(' ');
        Point(geometry.EndPt());
        m_out += Char('\n');
        Instructions(3, move.PostInstructions());
    }

    void Instructions(int depth, TpInstructionList const* list)
    {
        if (!list)
            return;
        for (auto const& instruction : *list)
        {
            if (instruction)
                Instruction(depth, *instruction);
        }
    }

    void Instruction(int depth, TpInstruction const& instruction)
    {
        switch (instruction.Type())
        {
        case TpInstructionType::comment:
            Indent(depth);
            m_out += Char('(');
            AppendText(m_out, std::wstring(static_cast<TpComment const&>(instruction).comment.GetString()));
            Ascii(")\n");
            return;
        case TpInstructionType::toolOnOff:
            Line(depth, m_words.GetControlFlags(static_cast<TpToolOnOff const&>(instruction).on
                                                    ? ControlFlags::laserOn
                                                    : ControlFlags::laserOff));
            return;
        case TpInstructionType::materialFeedOnOff:
            Line(depth, m_words.GetControlFlags(static_cast<TpMaterialFeedONOFF const&>(instruction).on
                                                    ? ControlFlags::feedOn
                                                    : ControlFlags::feedOff));
            return;
        case TpInstructionType::laserPower:
            Indent(depth);
            Ascii("LaserPower ");
            Fixed(static_cast<TpLaserPower const&>(instruction).laserPower);
            m_out += Char('\n');
            return;
        case TpInstructionType::materialDwell:
            Indent(depth);
            Ascii("Dwell ");
            Fixed(static_cast<TpMaterialDwell const&>(instruction).dwellTime);
            m_out += Char('\n');
            return;
        default:
            return;
        }
    }

    TpWritingEngine m_words;
    Text& m_out;
    // The position words by the writers' PathPosition value; [0] the retract's.
    Text m_positions[kPositions];
    Text m_move;
};

// The blocks of `count` layers from `first` on, each made into a string of its own, joined in order.
template <typename Char>
std::basic_string<Char> JoinedBlocks(TpLayerList const& layers, int32_t operationId, std::size_t first = 0,
                                     std::size_t count = static_cast<std::size_t>(-1))
{
    using Text = std::basic_string<Char>;
    first = std::min(first, layers.size());
    count = std::min(count, layers.size() - first);
    std::vector<Text> blocks(count);
    tivu::ParallelForEach(count,
                          [&](std::size_t i)
                          {
                              if (layers[first + i])
                                  TextBuilder<Char>(layers, operationId, blocks[i]).Build(*layers[first + i]);
                          });
    std::size_t size = 0;
    for (Text const& block : blocks)
        size += block.size();
    Text text;
    text.reserve(size);
    for (Text& block : blocks)
    {
        text += block;
        Text().swap(block);
    }
    return text;
}
} // namespace

std::wstring ToolpathText(TpLayerList const& layers, int32_t operationId)
{
    return JoinedBlocks<wchar_t>(layers, operationId);
}

std::string ToolpathTextUtf8(TpLayerList const& layers, int32_t operationId)
{
    return JoinedBlocks<char>(layers, operationId);
}

std::string ToolpathTextUtf8(TpLayerList const& layers, int32_t operationId, std::size_t first,
                             std::size_t count)
{
    return JoinedBlocks<char>(layers, operationId, first, count);
}

std::wstring ToolpathReportText(TpLayerList const& layers, bool metric, std::string const& timeStamp)
{
    return ToolPathReportText(layers, metric, timeStamp);
}

std::string ToolpathReportUtf8(TpLayerList const& layers, bool metric, std::string const& timeStamp)
{
    return ToolPathReportUtf8(layers, metric, timeStamp);
}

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

// The bytes whole on disk, or the reason they are not; EINTR (an interrupt arriving) is retried. The cancel
// flag is polled between pieces of a large file.
bool WriteBytes(int fd, std::string const& bytes, std::atomic<bool> const& cancel, int& code)
{
    std::size_t const piece = std::size_t(1) << 20;
    std::size_t done = 0;
    while (done < bytes.size())
    {
        if (cancel.load())
        {
            code = ECANCELED;
            return false;
        }
        ssize_t const n = ::write(fd, bytes.data() + done, std::min(piece, bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            code = n < 0 ? errno : EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, OutputFile const& file, std::atomic<bool> const& cancel, int& code)
{
    if (!WriteBytes(fd, file.bytes, cancel, code))
        return false;
    if (file.next)
    {
        std::string piece;
        while (file.next(piece))
        {
            if (!WriteBytes(fd, piece, cancel, code))
                return false;
        }
    }
    if (::fsync(fd) != 0 && errno != EINVAL)
    {
        code = errno;
        return false;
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
    bool Take(std::filesystem::path const& folder, std::atomic<bool> const& cancel, std::wstring& error)
    {
        m_path = folder / kOutputLockName;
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
void RemoveStaleTemporaries(std::filesystem::path const& folder, std::vector<OutputFile> const& files)
{
    std::error_code code;
    std::vector<std::filesystem::path> stale;
    for (auto const& entry : std::filesystem::directory_iterator(folder, code))
    {
        std::string const name = entry.path().filename().string();
        bool ours = TemporaryOf(name, kProbeName);
        for (OutputFile const& file : files)
            ours = ours || TemporaryOf(name, winstub::WideToUtf8(file.name));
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

bool WriteOutputSet(std::filesystem::path const& folder, std::vector<OutputFile> const& files,
                    std::atomic<bool> const& cancel, std::wstring& error)
{
    error.clear();
    OutputFolderLock lock;
    if (!lock.Take(folder, cancel, error))
        return false;
    RemoveStaleTemporaries(folder, files);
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
    for (OutputFile const& file : files)
    {
        std::filesystem::path const final = folder / winstub::ToPath(file.name);
        std::filesystem::path temporary;
        int const fd = CreateTemporary(final, temporary);
        if (fd < 0)
            return abandon(L"cannot write " + winstub::FromPath(final) + L": " + SystemText(errno));
        written.push_back(temporary);
        int code = 0;
        bool const whole = WriteAll(fd, file, cancel, code);
        if (::close(fd) != 0 && whole)
            code = errno;
        if (code == ECANCELED)
            return abandon(L"");
        if (!whole || code != 0)
            return abandon(L"cannot write " + winstub::FromPath(final) + L": " + SystemText(code));
    }
    if (cancel.load())
        return abandon(L"");
    // The files they replace, kept under a second name until the whole set stands.
    for (OutputFile const& file : files)
    {
        std::filesystem::path const final = folder / winstub::ToPath(file.name);
        int code = 0;
        previous.push_back(KeepPrevious(final, code));
        if (code != 0)
            return abandon(L"cannot keep " + winstub::FromPath(final) + L" until the new set stands: " +
                           SystemText(code));
    }
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        std::filesystem::path const final = folder / winstub::ToPath(files[i].name);
        if (::rename(written[i].c_str(), final.c_str()) == 0)
            continue;
        int const code = errno;
        // The files already replaced get their previous selves back (or go, where there was none).
        bool restored = true;
        for (std::size_t j = 0; j < i; ++j)
        {
            std::filesystem::path const done = folder / winstub::ToPath(files[j].name);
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
