#include "Dravin/DravinQUOR/QUORTpChecker.h"

#include "MCTivu/ExceptionHandler.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Picking.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/FileSystem.h"
#include "platform/win/RegularFile.h"
#include "platform/win/WideText.h"

#include <filesystem>
#include <fstream>
#include <string_view>

namespace DravinQUOR
{
namespace
{
// The folder kind of the host's NC programs.
constexpr int kNcFolderKind = 4;

struct PostedProgramState
{
    bool tangentialFollowing = false;
    bool materialOutput = false;
};

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

void Append(std::vector<CString>& findings, wchar_t const* format, long long line)
{
    CString finding;
    finding.Format(format, line);
    findings.push_back(finding);
}

// "G0 G66A" switches tangential following on; its blank keeps it from ever being a first word, so the
// line's first two words are compared.
bool SwitchesTangentialFollowingOn(std::string_view line)
{
    constexpr std::string_view kOn = "G0 G66A";
    return StartsWith(line, kOn) && (line.size() == kOn.size() || line[kOn.size()] == ' ');
}

void ScanLine(std::string_view line, long long number, PostedProgramState& state,
              std::vector<CString>& findings)
{
    std::string_view const word = line.substr(0, line.find(' '));
    if (SwitchesTangentialFollowingOn(line))
        state.tangentialFollowing = true;
    else if (StartsWith(line, "N"))
        return;
    else if (word == "G66")
        state.tangentialFollowing = false;
    else if (word == "M3")
        state.materialOutput = true;
    else if (word == "M5")
        state.materialOutput = false;
    else if (word == "G11" || StartsWith(line, "X") || StartsWith(line, "Y") || StartsWith(line, "Z"))
        return;
    else if (word == "G0")
    {
        if (state.tangentialFollowing)
            Append(findings, L"Tangential Following on during G0 rapid move command, line: %lld\n", number);
        if (state.materialOutput)
            Append(findings, L"Material output on during G0 rapid move command, line: %lld\n", number);
    }
    else if (word == "QUOR")
        return;
    else if (Contains(word, "OPRMSG"))
    {
        if (state.tangentialFollowing)
            Append(findings, L"Tangential Following on during OPRMSG command, line: %lld", number);
    }
    else if (Contains(word, "TIMERLAP"))
    {
        if (state.tangentialFollowing)
            Append(findings, L"Tangential Following on during TIMERLAP command, line: %lld", number);
    }
    else if (Contains(word, "BEGINREGION"))
    {
        if (state.tangentialFollowing)
            Append(findings, L"Tangential Following on during BEGINREGION command, line: %lld", number);
    }
}

// The findings one to a line: those of rapid moves end in a line feed already, the others do not.
std::wstring FindingsText(std::vector<CString> const& findings)
{
    std::wstring text;
    for (CString const& finding : findings)
    {
        if (!text.empty() && text.back() != L'\n')
            text += L'\n';
        text += finding.GetString();
    }
    return text;
}
} // namespace

bool ScanPostedProgram(std::wstring const& path, std::vector<CString>& findings, std::wstring* why)
{
    auto refuse = [why](std::string const& reason)
    {
        if (why)
            *why = winstub::Utf8ToWide(reason);
        return false;
    };
    // A FIFO would wait here for a writer and a device never end: only a regular file is opened.
    std::ifstream program;
    std::string reason;
    if (!winstub::OpenRegularFile(winstub::ToPath(path), program, &reason))
        return refuse(reason);
    // The findings of a program read only in part would pass for the whole program's: they are kept aside
    // until the end is reached.
    std::vector<CString> found;
    PostedProgramState state;
    std::string line;
    std::vector<char> buffer(64 * 1024);
    // No bound on the file's size: only a line is held at a time. The count is wide enough for any file.
    long long number = 0;
    auto tooLong = [&]
    {
        // Counted from 0, as the findings count them.
        return refuse("line " + std::to_string(number) + " is longer than " +
                      std::to_string(kMaxPostedProgramLineBytes) + " bytes");
    };
    auto endLine = [&](bool atLineFeed)
    {
        // Text mode drops a carriage return before a line feed, and only there.
        if (atLineFeed && !line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > kMaxPostedProgramLineBytes)
            return false;
        std::wstring const echo = winstub::Utf8ToWide(line) + L"\n";
        OutputDebugStringW(echo.c_str());
        if (!line.empty())
            ScanLine(line, number, state, found);
        line.clear();
        ++number;
        return true;
    };
    for (;;)
    {
        program.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        auto const got = static_cast<std::size_t>(program.gcount());
        if (program.bad())
            return refuse("cannot be read (line " + std::to_string(number) + ")");
        std::string_view rest(buffer.data(), got);
        while (!rest.empty())
        {
            std::size_t const end = rest.find('\n');
            std::string_view const piece = rest.substr(0, end);
            // One byte beyond the limit may be the carriage return of a CR LF.
            if (line.size() + piece.size() > kMaxPostedProgramLineBytes + 1)
                return tooLong();
            line.append(piece);
            if (end == std::string_view::npos)
                break;
            if (!endLine(true))
                return tooLong();
            rest.remove_prefix(end + 1);
        }
        if (got < buffer.size())
            break;
    }
    // A file that ends without a line feed still has its last line examined.
    if (!line.empty() && !endLine(false))
        return tooLong();
    findings.insert(findings.end(), found.begin(), found.end());
    return true;
}

int QUORTpChecker()
{
    ExceptionHandler::ActivateExceptionHandler();
    try
    {
        CMastercamInterface* app = GetMastercamApp();
        std::wstring path = app->GetDirectory(kNcFolderKind);
        // A cancelled dialog leaves the folder it opened on: nothing was chosen, nothing is said.
        if (!OpenFile(path, app->GetMainWnd(), true))
            return 0;
        std::vector<CString> findings;
        std::wstring why;
        if (!ScanPostedProgram(path, findings, &why))
        {
            // Unread, the program would pass for one without findings.
            std::wstring const reason = L"The posted program " + path + L" was not checked: " + why;
            post_warning(L"%s", reason.c_str(), app->GetMainWnd(), false);
            hostsdk::NoteEntryFailure(reason);
            return 0;
        }
        if (!findings.empty())
            post_warning(L"%s", FindingsText(findings).c_str(), app->GetMainWnd(), false);
    }
    catch (...)
    {
        ExceptionHandler::HandleException();
    }
    return 0;
}
} // namespace DravinQUOR
