#include "platform/host/app/ToolpathOutput.h"

#include "Baskel/Toolpath/TpInstruction.h"
#include "Dravin/DravinGeneric/operation/ToolpathReport.h"
#include "Tivu/Parallel.h"
#include "platform/win/FileSystem.h"
#include "platform/win/WideText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace
{
class TextBuilder
{
public:
    TextBuilder(TpLayerList const& layers, int32_t operationId) : m_words(operationId, layers) {}

    // The block of one layer; blocks depend on no other layer.
    std::wstring Build(TpLayer const& layer)
    {
        Line(0,
             L"Layer " + std::to_wstring(layer.layerNumber) + L" zHeight: " + std::to_wstring(layer.zHeight));
        Instructions(1, layer.PreInstructions());
        int sectionNumber = 0;
        for (auto const& section : layer.Sections())
        {
            if (section)
                Section(*section, ++sectionNumber);
        }
        Instructions(1, layer.PostInstructions());
        return m_text.str();
    }

private:
    void Line(int depth, std::wstring const& text)
    {
        m_text << std::wstring(2 * depth, L' ') << text << L'\n';
    }

    void Section(TpSection const& section, int number)
    {
        Line(1, L"Section " + std::to_wstring(number) + L": " + section.ToolpathTypeAsString());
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
        Line(2, L"Segment " + std::to_wstring(number) + (pass.empty() ? L"" : L": " + pass));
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
        std::wstring word;
        int const shift = fill ? 1 : 0;
        switch (move.GetPathPosition())
        {
        case TpMovement::PathPosition::Approach:
            word = m_words.GetPathPosition(static_cast<PathPosition>(1 + shift));
            break;
        case TpMovement::PathPosition::LeadIn:
            word = m_words.GetPathPosition(static_cast<PathPosition>(3 + shift));
            break;
        case TpMovement::PathPosition::Contour:
            word = m_words.GetPathPosition(static_cast<PathPosition>((lastContourMove ? 7 : 5) + shift));
            break;
        case TpMovement::PathPosition::LeadOut:
            word = m_words.GetPathPosition(static_cast<PathPosition>(9 + shift));
            break;
        case TpMovement::PathPosition::Retract:
            word = L"Retract";
            break;
        case TpMovement::PathPosition::Undefined:
            word = L"Move";
            break;
        }
        ProfileEnt const& geometry = move.Geometry();
        Line(3, word + (move.isFeedMove ? L" feed " : L" rapid ") + m_words.GetPoint(geometry.StartPt()) +
                    L" " + m_words.GetPoint(geometry.EndPt()));
        Instructions(3, move.PostInstructions());
    }

    void Instructions(int depth, TpInstructionList const* list)
    {
        if (!list)
            return;
        for (auto const& instruction : *list)
        {
            if (!instruction)
                continue;
            std::wstring const text = InstructionText(*instruction);
            if (!text.empty())
                Line(depth, text);
        }
    }

    std::wstring InstructionText(TpInstruction const& instruction) const
    {
        switch (instruction.Type())
        {
        case TpInstructionType::comment:
            return L"(" + std::wstring(static_cast<TpComment const&>(instruction).comment.GetString()) + L")";
        case TpInstructionType::toolOnOff:
            return m_words.GetControlFlags(static_cast<TpToolOnOff const&>(instruction).on
                                               ? ControlFlags::laserOn
                                               : ControlFlags::laserOff);
        case TpInstructionType::materialFeedOnOff:
            return m_words.GetControlFlags(static_cast<TpMaterialFeedONOFF const&>(instruction).on
                                               ? ControlFlags::feedOn
                                               : ControlFlags::feedOff);
        case TpInstructionType::laserPower:
            return L"LaserPower " + std::to_wstring(static_cast<TpLaserPower const&>(instruction).laserPower);
        case TpInstructionType::materialDwell:
            return L"Dwell " + std::to_wstring(static_cast<TpMaterialDwell const&>(instruction).dwellTime);
        default:
            return L"";
        }
    }

    TpWritingEngine m_words;
    std::wostringstream m_text;
};

} // namespace

namespace
{
// The blocks of `count` layers from `first` on, each made on its own and turned into a string of the caller's
// kind, joined in order.
template <typename Text, typename Convert>
Text JoinedBlocks(TpLayerList const& layers, int32_t operationId, Convert const& convert, std::size_t first = 0,
                  std::size_t count = static_cast<std::size_t>(-1))
{
    first = std::min(first, layers.size());
    count = std::min(count, layers.size() - first);
    std::vector<Text> blocks(count);
    tivu::ParallelForEach(count,
                          [&](std::size_t i)
                          {
                              if (layers[first + i])
                                  blocks[i] = convert(TextBuilder(layers, operationId).Build(*layers[first + i]));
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
    return JoinedBlocks<std::wstring>(layers, operationId,
                                      [](std::wstring&& block) { return std::move(block); });
}

std::string ToolpathTextUtf8(TpLayerList const& layers, int32_t operationId)
{
    return JoinedBlocks<std::string>(layers, operationId,
                                     [](std::wstring const& block) { return winstub::WideToUtf8(block); });
}

std::string ToolpathTextUtf8(TpLayerList const& layers, int32_t operationId, std::size_t first,
                             std::size_t count)
{
    return JoinedBlocks<std::string>(
        layers, operationId, [](std::wstring const& block) { return winstub::WideToUtf8(block); }, first, count);
}

std::wstring ToolpathReportText(TpLayerList const& layers, bool metric, std::string const& timeStamp)
{
    return ToolPathReportText(layers, metric, timeStamp);
}

namespace
{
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
    int const fd = CreateTemporary(folder / "camhost-probe", probe);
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

bool WriteOutputSet(std::filesystem::path const& folder, std::vector<OutputFile> const& files,
                    std::atomic<bool> const& cancel, std::wstring& error)
{
    error.clear();
    std::vector<std::filesystem::path> written;
    auto const abandon = [&](std::wstring const& message)
    {
        std::error_code ignored;
        for (auto const& path : written)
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
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        std::filesystem::path const final = folder / winstub::ToPath(files[i].name);
        if (::rename(written[i].c_str(), final.c_str()) != 0)
        {
            int const code = errno;
            written.erase(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(i));
            return abandon(L"cannot replace " + winstub::FromPath(final) + L": " + SystemText(code));
        }
    }
    return true;
}
