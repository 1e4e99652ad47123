#include "Dravin/DravinQUOR/QUORTpChecker.h"

#include "MCTivu/ExceptionHandler.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Picking.h"
#include "platform/win/DebugOutput.h"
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

void Append(std::vector<CString>& findings, wchar_t const* format, int line)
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

void ScanLine(std::string_view line, int number, PostedProgramState& state, std::vector<CString>& findings)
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
            Append(findings, L"Tangential Following on during G0 rapid move command, line: %d\n", number);
        if (state.materialOutput)
            Append(findings, L"Material output on during G0 rapid move command, line: %d\n", number);
    }
    else if (word == "QUOR")
        return;
    else if (Contains(word, "OPRMSG"))
    {
        if (state.tangentialFollowing)
            Append(findings, L"Tangential Following on during OPRMSG command, line: %d", number);
    }
    else if (Contains(word, "TIMERLAP"))
    {
        if (state.tangentialFollowing)
            Append(findings, L"Tangential Following on during TIMERLAP command, line: %d", number);
    }
    else if (Contains(word, "BEGINREGION"))
    {
        if (state.tangentialFollowing)
            Append(findings, L"Tangential Following on during BEGINREGION command, line: %d", number);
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

void ScanPostedProgram(std::wstring const& path, std::vector<CString>& findings)
{
    std::ifstream program(std::filesystem::path(path), std::ios::binary);
    if (!program)
        return;
    PostedProgramState state;
    std::string line;
    for (int number = 0; std::getline(program, line); ++number)
    {
        // Text mode drops a carriage return before a line feed, and only there.
        if (!line.empty() && line.back() == '\r' && !program.eof())
            line.pop_back();
        std::wstring const echo = winstub::Utf8ToWide(line) + L"\n";
        OutputDebugStringW(echo.c_str());
        if (!line.empty())
            ScanLine(line, number, state, findings);
    }
}

int QUORTpChecker()
{
    ExceptionHandler::ActivateExceptionHandler();
    try
    {
        CMastercamInterface* app = GetMastercamApp();
        std::wstring path = app->GetDirectory(kNcFolderKind);
        OpenFile(path, app->GetMainWnd(), true);
        std::vector<CString> findings;
        ScanPostedProgram(path, findings);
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
