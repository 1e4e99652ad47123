#include "platform/host/app/CamHostScriptFile.h"

#include "platform/win/FileSystem.h"
#include "platform/win/WholeFile.h"
#include "platform/win/WideText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace
{
// Lines are cut as the bytes come, so no more than one line is ever held beyond the lines already cut.
class ScriptLineSplitter
{
public:
    explicit ScriptLineSplitter(std::vector<std::wstring>& lines) : m_lines(lines) {}

    bool Add(std::string_view bytes, std::wstring& error)
    {
        m_total += bytes.size();
        if (m_total > CamHostScriptMaxBytes)
        {
            error = L"is larger than " + std::to_wstring(CamHostScriptMaxBytes) + L" bytes";
            return false;
        }
        while (!bytes.empty())
        {
            std::size_t const end = bytes.find('\n');
            std::string_view const piece = bytes.substr(0, end);
            // Held up to the limit and the CR of a CRLF, the first line also with the byte-order mark before
            // it: EndLine takes both off and holds the line to the limit itself.
            std::size_t const room = CamHostScriptMaxLineBytes + 1 + (m_lines.empty() ? 3 : 0);
            if (m_line.size() + piece.size() > room)
            {
                error = L"line " + std::to_wstring(m_lines.size() + 1) + L" is longer than " +
                        std::to_wstring(CamHostScriptMaxLineBytes) + L" bytes";
                return false;
            }
            m_line.append(piece);
            if (end == std::string_view::npos)
                break;
            if (!EndLine(error))
                return false;
            bytes.remove_prefix(end + 1);
        }
        return true;
    }

    bool Finish(std::wstring& error) { return m_line.empty() || EndLine(error); }

private:
    bool EndLine(std::wstring& error)
    {
        if (!m_line.empty() && m_line.back() == '\r')
            m_line.pop_back();
        // A UTF-8 byte-order mark, which editors put before the first line, is no part of it.
        if (m_lines.empty() && m_line.starts_with("\xEF\xBB\xBF"))
            m_line.erase(0, 3);
        std::wstring const number = L"line " + std::to_wstring(m_lines.size() + 1);
        if (m_line.size() > CamHostScriptMaxLineBytes)
        {
            error = number + L" is longer than " + std::to_wstring(CamHostScriptMaxLineBytes) + L" bytes";
            return false;
        }
        // A name is never read as another name: a NUL would cut a path where the system reads it, and bytes
        // that are not UTF-8 would become other characters.
        if (m_line.find('\0') != std::string::npos)
        {
            error = number + L" holds a NUL byte";
            return false;
        }
        std::wstring line = winstub::Utf8ToWide(m_line);
        if (winstub::WideToUtf8(line) != m_line)
        {
            error = number + L" is not UTF-8 text";
            return false;
        }
        m_lines.push_back(std::move(line));
        m_line.clear();
        return true;
    }

    std::vector<std::wstring>& m_lines;
    std::string m_line;
    std::size_t m_total = 0;
};

struct ScriptFileCloser
{
    int fd;
    ~ScriptFileCloser() { ::close(fd); }
};
} // namespace

bool ReadCamHostScriptText(std::string_view text, std::vector<std::wstring>& lines, std::wstring& error)
{
    ScriptLineSplitter splitter(lines);
    if (splitter.Add(text, error) && splitter.Finish(error))
        return true;
    error = L"the script " + error;
    return false;
}

bool ReadCamHostScriptFile(std::wstring const& path, std::vector<std::wstring>& lines, std::wstring& error)
{
    // Opened without waiting, so that a pipe with no writer cannot block the run before it is refused.
    int const fd = ::open(winstub::ToPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat status = {};
    if (fd < 0 || ::fstat(fd, &status) != 0)
    {
        error = L"cannot read the script " + path + L": " + winstub::Utf8ToWide(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ScriptFileCloser const closer{fd};
    if (!S_ISREG(status.st_mode))
    {
        error = L"the script " + path + L" is not a regular file";
        return false;
    }
    if (static_cast<std::uintmax_t>(status.st_size) > CamHostScriptMaxBytes)
    {
        error = L"the script " + path + L" is larger than " + std::to_wstring(CamHostScriptMaxBytes) + L" bytes";
        return false;
    }
    ScriptLineSplitter splitter(lines);
    std::vector<char> buffer(64 * 1024);
    for (;;)
    {
        long const n = winstub::ReadRetrying(fd, buffer.data(), buffer.size());
        if (n < 0)
        {
            error = L"cannot read the script " + path + L": " + winstub::Utf8ToWide(std::strerror(errno));
            return false;
        }
        if (n == 0)
            break;
        if (!splitter.Add(std::string_view(buffer.data(), static_cast<std::size_t>(n)), error))
        {
            error = L"the script " + path + L" " + error;
            return false;
        }
    }
    if (!splitter.Finish(error))
    {
        error = L"the script " + path + L" " + error;
        return false;
    }
    return true;
}

