#pragma once
// The rules of the user's own temporary folder and of the files kept in it. Without TMPDIR the temporary
// folder is one for the user alone under the system's temporary folder: "orvex-<user name>", made with mode
// 0700 and refused (GetTempPath answers an empty text) when it is a link, not a folder or owned by someone
// else. Files there are opened without following a link at their own name, so that a link planted in their
// place makes the open fail instead of writing where it points.
#include <filesystem>
#include <fstream>
#include <string>

namespace winstub
{
// Opens the stream on the file, creating it with mode 0600 when the mode writes; false, with the stream
// closed, when the name is a link or the file cannot be opened.
bool OpenNoFollow(std::ofstream& stream, std::filesystem::path const& path, std::ios::openmode mode);
bool OpenNoFollow(std::ifstream& stream, std::filesystem::path const& path, std::ios::openmode mode);
// Copies a file, replacing the target; false when either name is a link or the copy fails.
bool CopyFileNoFollow(std::filesystem::path const& from, std::filesystem::path const& to);

// The per-user folder under the system's temporary folder, made when missing; empty when it is refused.
std::filesystem::path UserTempFolder();
// The same beneath another folder.
std::filesystem::path UserTempFolder(std::filesystem::path const& base);

// Test hook: the system's temporary folder in place of /tmp; an empty path restores /tmp.
void SetSystemTempFolder(std::filesystem::path const& folder);
} // namespace winstub
