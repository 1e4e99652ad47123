#include "platform/win/FileSystem.h"

#include "platform/win/PrivateFiles.h"
#include "platform/win/WideText.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace winstub
{
fs::path ToPath(std::wstring const& path)
{
    return fs::path(WideToUtf8(path));
}

std::wstring FromPath(fs::path const& path)
{
    return Utf8ToWide(path.native());
}

std::wstring GetTempPath()
{
    char const* dir = std::getenv("TMPDIR");
    // TMPDIR itself only when it is ours alone: in a folder others may write (a shared sticky one) a name
    // could be a link another user planted, so the per-user folder beneath it is used instead.
    struct stat info
    {
    };
    bool const own = dir && *dir && ::stat(dir, &info) == 0 && S_ISDIR(info.st_mode) &&
                     info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    std::string text = own             ? std::string(dir)
                       : dir && *dir ? UserTempFolder(dir).string()
                                     : UserTempFolder().string();
    // A per-user folder that is refused gives no temporary folder at all.
    if (text.empty())
        return {};
    if (text.back() != '/')
        text += '/';
    return Utf8ToWide(text);
}

bool CreateDirectory(std::wstring const& path)
{
    std::error_code ec;
    return fs::create_directory(ToPath(path), ec) && !ec;
}

bool CreateDirectoryTree(std::wstring const& path)
{
    std::error_code ec;
    fs::path p = ToPath(path);
    fs::create_directories(p, ec);
    return fs::is_directory(p, ec);
}

bool PathFileExists(std::wstring const& path)
{
    std::error_code ec;
    return fs::exists(ToPath(path), ec);
}

bool PathIsDirectory(std::wstring const& path)
{
    std::error_code ec;
    return fs::is_directory(ToPath(path), ec);
}

bool CopyFile(std::wstring const& from, std::wstring const& to, bool failIfExists)
{
    std::error_code ec;
    auto options = failIfExists ? fs::copy_options::none : fs::copy_options::overwrite_existing;
    return fs::copy_file(ToPath(from), ToPath(to), options, ec) && !ec;
}

bool MoveFile(std::wstring const& from, std::wstring const& to, bool replaceExisting)
{
    std::error_code ec;
    fs::path source = ToPath(from), target = ToPath(to);
    if (!fs::is_regular_file(source, ec))
        return false;
    if (fs::exists(target, ec))
    {
        if (!replaceExisting || fs::is_directory(target, ec))
            return false;
    }
    fs::rename(source, target, ec);
    if (!ec)
        return true;
    if (ec != std::errc::cross_device_link)
        return false;
    ec.clear();
    if (!fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec) || ec)
        return false;
    return fs::remove(source, ec) && !ec;
}
} // namespace winstub
