/*
 * Stands in for the open-file dialog: a stored callback supplies the choice, and checks on length
 * and existence then accept it or turn it into a cancel. One mutex guards the callback in both the
 * setter and the dialog call.
 */
#include "platform/win/OpenFileDialog.h"

#include "platform/win/FileSystem.h"

#include <filesystem>
#include <mutex>

namespace winstub
{
namespace
{
std::mutex answererMutex;
std::function<std::wstring(OpenFileName const&)>& Answerer()
{
    static std::function<std::wstring(OpenFileName const&)> answerer;
    return answerer;
}
} // namespace

bool GetOpenFileNameW(OpenFileName& dialog)
{
    std::wstring choice;
    {
        // Held while the answerer runs, so an answerer must not call SetOpenFileAnswerer or open
        // another dialog: the mutex is not recursive.
        std::lock_guard lock(answererMutex);
        if (Answerer())
            choice = Answerer()(dialog);
    }
    // Cleared after the answerer ran, which can therefore still read the initial name.
    dialog.file.clear();
    // The added 1 is the terminating zero: with maxFile 260, 259 characters fit and 260 cancel.
    if (choice.empty() || choice.size() + 1 > dialog.maxFile)
        return false;
    std::error_code ec;
    // A choice no file name can hold (a lone surrogate) names no file; it is not converted as it stands.
    std::filesystem::path const path = ToPath(choice);
    if ((dialog.flags & OfnFileMustExist) && !std::filesystem::is_regular_file(path, ec))
        return false;
    // A bare name such as "a.txt" has no parent path and skips this test.
    if ((dialog.flags & OfnPathMustExist) && path.has_parent_path() &&
        !std::filesystem::is_directory(path.parent_path(), ec))
        return false;
    dialog.file = choice;
    return true;
}

void SetOpenFileAnswerer(std::function<std::wstring(OpenFileName const&)> answerer)
{
    std::lock_guard lock(answererMutex);
    Answerer() = std::move(answerer);
}
} // namespace winstub
