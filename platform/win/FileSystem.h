#pragma once
// The shell and file services the libraries call for their working files: temporary folder, folder creation,
// copy, move and existence tests. None of them throws; failures are answered with false.
#include "platform/win/Handles.h"

#include <filesystem>
#include <string>

namespace winstub
{
// A wide path text as a native path (UTF-8 bytes).
std::filesystem::path ToPath(std::wstring const& path);
std::wstring FromPath(std::filesystem::path const& path);

// The user's temporary folder, ending in a separator: $TMPDIR when set and not empty, else the user's own
// folder under /tmp (PrivateFiles.h); empty when that is refused. Tests point TMPDIR at their own folder.
std::wstring GetTempPath();

// Creates one folder; false when it already exists or cannot be made (its parent must exist).
bool CreateDirectory(std::wstring const& path);
// Creates a folder with every missing parent; true when the folder exists afterwards.
bool CreateDirectoryTree(std::wstring const& path);

// True when a file or folder exists at path.
bool PathFileExists(std::wstring const& path);
// True when a folder exists at path.
bool PathIsDirectory(std::wstring const& path);

// Copies a file; with failIfExists an existing target is kept and the answer is false.
bool CopyFile(std::wstring const& from, std::wstring const& to, bool failIfExists);
// Moves (renames) a file; an existing target is replaced only with replaceExisting. Moves across file systems
// copy and remove.
bool MoveFile(std::wstring const& from, std::wstring const& to, bool replaceExisting);
} // namespace winstub

// The shell's path tests under their Windows names; a null path is no path.
inline BOOL PathFileExistsW(const wchar_t* path)
{
    return path && winstub::PathFileExists(path);
}
inline BOOL PathIsDirectoryW(const wchar_t* path)
{
    return path && winstub::PathIsDirectory(path);
}
