#pragma once
// The open-file dialog. Without a desktop the user's choices come from a script: each dialog takes the next
// scripted answer, and a dialog without one is cancelled.
#include <cstdint>
#include <functional>
#include <string>

namespace winstub
{
inline constexpr std::uint32_t OfnPathMustExist = 0x800;
inline constexpr std::uint32_t OfnFileMustExist = 0x1000;

struct OpenFileName
{
    std::wstring title;
    std::wstring filterDescription;
    std::wstring filterPattern;
    std::uint32_t filterIndex = 1;
    std::size_t maxFile = 260; // characters of the file name buffer, its terminating zero included
    std::uint32_t flags = 0;
    std::wstring file; // starts as the initial name; the choice on return
};

// True when the user chose a file (then in file); false on cancel, leaving file empty. A choice that does not
// fit the buffer, or that must exist and does not, counts as cancelled.
bool GetOpenFileNameW(OpenFileName& dialog);

// Test hook: answers dialogs in place of a user; return an empty text to cancel.
void SetOpenFileAnswerer(std::function<std::wstring(OpenFileName const&)> answerer);
} // namespace winstub
