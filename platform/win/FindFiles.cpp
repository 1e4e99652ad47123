/*
 * Reads a folder once, when a search opens, and hands out the matching entries one per call from
 * that snapshot, so later changes to the folder do not show. FindFirstFileW splits the pattern,
 * gathers and sorts the matches and registers the search; FindNextFileW steps through it and
 * FindClose frees it. Both look the handle up in the shared set under g_findMutex before they
 * touch the search, and answer FALSE for one that is not there.
 */
#include "platform/win/FindFiles.h"

#include "platform/win/FileSystem.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace
{
struct FindEntry
{
    std::wstring name;
    bool folder = false;
};

struct FindSearch
{
    std::vector<FindEntry> entries;
    // Index of the entry the next FindNextFileW call gives; entry 0 goes out with FindFirstFileW.
    std::size_t next = 0;
};

// Open searches; a handle is the address of its search, checked against this set on every call.
std::mutex g_findMutex;
std::set<FindSearch*>& OpenSearches()
{
    static std::set<FindSearch*> searches;
    return searches;
}

void FillFindData(FindEntry const& entry, WIN32_FIND_DATAW& data)
{
    data.dwFileAttributes = entry.folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    // One place is kept for the terminator: a 300-character name gives 259 characters and a null
    // at index 259.
    std::size_t const n = std::min<std::size_t>(entry.name.size(), MAX_PATH - 1);
    std::copy_n(entry.name.begin(), n, data.cFileName);
    data.cFileName[n] = L'\0';
}

bool FindSameLetter(wchar_t a, wchar_t b)
{
    return std::towlower(static_cast<wint_t>(a)) == std::towlower(static_cast<wint_t>(b));
}
} // namespace

namespace winstub
{
bool MatchesFilePattern(std::wstring_view name, std::wstring_view pattern)
{
    // Greedy match with one back-tracking point per star.
    std::size_t n = 0, p = 0, starP = std::wstring_view::npos, starN = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && (pattern[p] == L'?' || (pattern[p] != L'*' && FindSameLetter(pattern[p], name[n]))))
        {
            ++n;
            ++p;
        }
        else if (p < pattern.size() && pattern[p] == L'*')
        {
            // The star first stands for nothing; starP and starN remember where to resume if that
            // fails.
            starP = p++;
            starN = n;
        }
        else if (starP != std::wstring_view::npos)
        {
            // On a mismatch the last star takes one more character and matching restarts just
            // behind it. "abcb" against "*b" first pairs the b at index 1, fails at c, and ends by
            // pairing the b at index 3.
            p = starP + 1;
            n = ++starN;
        }
        else
        {
            return false;
        }
    }
    // Stars left over can match nothing, so "a*" accepts "a".
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}
} // namespace winstub

HANDLE FindFirstFileW(const wchar_t* pattern, WIN32_FIND_DATAW* data)
{
    if (!pattern || !data)
        return INVALID_HANDLE_VALUE;
    std::wstring const text(pattern);
    std::size_t const cut = text.find_last_of(L"/\\");
    // The separator stays with the folder, so "/a*" searches "/" and not an empty path.
    std::wstring const folder = cut == std::wstring::npos ? L"." : text.substr(0, cut + 1);
    std::wstring const namePattern = cut == std::wstring::npos ? text : text.substr(cut + 1);
    if (namePattern.empty())
        return INVALID_HANDLE_VALUE;

    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path const dir = winstub::ToPath(folder);
    if (!fs::is_directory(dir, ec))
        return INVALID_HANDLE_VALUE;
    auto search = std::make_unique<FindSearch>();
    // directory_iterator skips these two names, so they are added by hand.
    for (std::wstring const special : {L".", L".."})
        if (winstub::MatchesFilePattern(special, namePattern))
            search->entries.push_back({special, true});
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    {
        std::wstring const name = winstub::FromPath(it->path().filename());
        if (winstub::MatchesFilePattern(name, namePattern))
            search->entries.push_back({name, it->is_directory(ec)});
    }
    // directory_iterator promises no order of its own.
    std::sort(search->entries.begin(), search->entries.end(),
              [](FindEntry const& a, FindEntry const& b) { return a.name < b.name; });
    if (search->entries.empty())
        return INVALID_HANDLE_VALUE;
    FillFindData(search->entries[0], *data);
    search->next = 1;
    std::lock_guard lock(g_findMutex);
    FindSearch* handle = search.release();
    OpenSearches().insert(handle);
    return handle;
}

BOOL FindNextFileW(HANDLE handle, WIN32_FIND_DATAW* data)
{
    std::lock_guard lock(g_findMutex);
    auto* search = static_cast<FindSearch*>(handle);
    // The set is asked before the pointer is followed, so an unknown handle is never dereferenced.
    if (!data || !OpenSearches().count(search) || search->next >= search->entries.size())
        return FALSE;
    FillFindData(search->entries[search->next++], *data);
    return TRUE;
}

BOOL FindClose(HANDLE handle)
{
    std::lock_guard lock(g_findMutex);
    auto* search = static_cast<FindSearch*>(handle);
    // Erasing doubles as the check: only a registered search is deleted.
    if (!OpenSearches().erase(search))
        return FALSE;
    delete search;
    return TRUE;
}
