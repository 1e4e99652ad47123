/*
 * Answers for the program's own path and command line, and converts between command-line text and
 * argument lists by the Windows quoting rules. The path and the line sit in one state behind a
 * mutex; each is worked out when first needed unless a setter has supplied it. Split takes a line
 * apart, and QuoteArgument writes an argument so that Split gives it back unchanged.
 */
#include "platform/win/Module.h"

#include "platform/win/WideText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace
{
struct ModuleState
{
    std::mutex mutex;
    // A flag of its own, because an empty path is also a result: a failed lookup is not tried
    // again.
    bool pathSet = false;
    std::wstring path;
    // Empty means not yet known; GetCommandLineW then builds it from the program path.
    std::wstring commandLine;
};

ModuleState& ModuleStateOf()
{
    static ModuleState state;
    return state;
}

// The caller must hold the state's mutex, also while it uses the returned reference.
std::wstring const& ProgramPath(ModuleState& state)
{
    if (!state.pathSet)
    {
        std::error_code error;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
        state.path = error ? std::wstring() : winstub::Utf8ToWide(exe.string());
        state.pathSet = true;
    }
    return state.path;
}

// The program name is split without backslash rules, so it is only wrapped in quotes.
std::wstring QuoteProgramName(std::wstring const& name)
{
    return name.find_first_of(L" \t") == std::wstring::npos ? name : L'"' + name + L'"';
}

bool Blank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

std::vector<std::wstring> Split(const wchar_t* line)
{
    std::vector<std::wstring> arguments;
    const wchar_t* p = line;
    // The program name: no backslash rules, quotes only group.
    std::wstring first;
    if (*p == L'"')
    {
        // The closing quote ends the name even without a blank after it: "a b"c gives the name a b
        // and then the argument c.
        for (++p; *p && *p != L'"'; ++p)
            first += *p;
        if (*p == L'"')
            ++p;
    }
    else
    {
        for (; *p && !Blank(*p); ++p)
            first += *p;
    }
    arguments.push_back(first);
    for (;;)
    {
        while (Blank(*p))
            ++p;
        if (!*p)
            break;
        std::wstring argument;
        bool quoted = false;
        // Blanks inside quotes belong to the argument, and quotes may open in its middle: a" "b is
        // one argument.
        while (*p && (quoted || !Blank(*p)))
        {
            if (*p == L'\\')
            {
                std::size_t slashes = 0;
                while (*p == L'\\')
                {
                    ++slashes;
                    ++p;
                }
                if (*p == L'"')
                {
                    // Backslashes are special only before a quote, where each pair gives one. An
                    // odd one left over makes the quote literal: three and a quote give one
                    // backslash and a quote. After an even number the quote stays unread, and the
                    // next pass takes it as grouping.
                    argument.append(slashes / 2, L'\\');
                    if (slashes % 2)
                    {
                        argument += L'"';
                        ++p;
                    }
                }
                else
                    argument.append(slashes, L'\\');
            }
            else if (*p == L'"')
            {
                ++p;
                // A doubled quote inside quotes is one literal quote and the quoting goes on:
                // "a""b" gives a"b.
                if (quoted && *p == L'"')
                {
                    argument += L'"';
                    ++p;
                }
                else
                    quoted = !quoted;
            }
            else
                argument += *p++;
        }
        // Added even when empty, so "" counts as an argument.
        arguments.push_back(std::move(argument));
    }
    return arguments;
}
} // namespace

DWORD GetModuleFileNameW(HMODULE module, wchar_t* buffer, DWORD size)
{
    if (module || !buffer || size == 0)
        return 0;
    ModuleState& state = ModuleStateOf();
    std::lock_guard lock(state.mutex);
    std::wstring const& path = ProgramPath(state);
    const std::size_t copied = std::min<std::size_t>(path.size(), size - 1);
    std::wmemcpy(buffer, path.data(), copied);
    buffer[copied] = L'\0';
    // Returning the full size reports a cut: a 20-character path in a buffer of 10 copies 9 and
    // returns 10, while a buffer of 21 returns 20.
    return copied < path.size() ? size : static_cast<DWORD>(copied);
}

const wchar_t* GetCommandLineW()
{
    ModuleState& state = ModuleStateOf();
    std::lock_guard lock(state.mutex);
    if (state.commandLine.empty())
        state.commandLine = QuoteProgramName(ProgramPath(state));
    // The pointer leads into the shared state and holds only until SetCommandLine replaces the
    // text.
    return state.commandLine.c_str();
}

wchar_t** CommandLineToArgvW(const wchar_t* commandLine, int* count)
{
    if (!commandLine || !count)
        return nullptr;
    std::vector<std::wstring> arguments;
    // An empty line stands for the program's path alone.
    if (*commandLine)
        arguments = Split(commandLine);
    else
    {
        ModuleState& state = ModuleStateOf();
        std::lock_guard lock(state.mutex);
        arguments.push_back(ProgramPath(state));
    }
    std::size_t characters = 0;
    for (auto const& argument : arguments)
        characters += argument.size() + 1;
    // Table and text share one block, so a single LocalFree releases both. For "a" and "bc" the
    // table has three pointers, the last one null, and the text after it takes 2 + 3 characters
    // with terminators.
    const std::size_t table = (arguments.size() + 1) * sizeof(wchar_t*);
    void* block = std::malloc(table + characters * sizeof(wchar_t));
    if (!block)
        return nullptr;
    auto** argv = static_cast<wchar_t**>(block);
    auto* text = reinterpret_cast<wchar_t*>(static_cast<char*>(block) + table);
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        argv[i] = text;
        std::wmemcpy(text, arguments[i].c_str(), arguments[i].size() + 1);
        text += arguments[i].size() + 1;
    }
    argv[arguments.size()] = nullptr;
    *count = static_cast<int>(arguments.size());
    return argv;
}

HLOCAL LocalFree(HLOCAL memory)
{
    // Must stay the counterpart of the malloc in CommandLineToArgvW.
    std::free(memory);
    return nullptr;
}

namespace winstub
{
void SetModuleFileName(std::wstring path)
{
    std::lock_guard lock(ModuleStateOf().mutex);
    ModuleStateOf().path = std::move(path);
    // A command line already built from the old path is kept, so the path has to be set before the
    // first GetCommandLineW to appear there.
    ModuleStateOf().pathSet = true;
}

void SetCommandLine(std::wstring commandLine)
{
    std::lock_guard lock(ModuleStateOf().mutex);
    ModuleStateOf().commandLine = std::move(commandLine);
}

void SetCommandLine(int argc, const char* const* argv)
{
    std::wstring line;
    for (int i = 0; i < argc; ++i)
    {
        if (i > 0)
            line += L' ';
        const std::wstring argument = Utf8ToWide(argv[i]);
        // The first argument has its own quoting because Split reads the program name without
        // backslash rules.
        line += i == 0 ? QuoteProgramName(argument) : QuoteArgument(argument);
    }
    SetCommandLine(std::move(line));
}

std::wstring QuoteArgument(std::wstring const& argument)
{
    // An empty argument needs its quotes, or it would vanish between the blanks.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    // Backslashes are held back until the next character shows whether a quote follows; before
    // anything else they are written unchanged.
    std::size_t slashes = 0;
    for (wchar_t c : argument)
    {
        if (c == L'\\')
        {
            ++slashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        quoted.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        quoted += c;
    }
    quoted.append(slashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}
} // namespace winstub
