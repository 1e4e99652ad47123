#pragma once
// Reading a file only when it is a regular file. Opening a FIFO for reading waits for a writer, and a device
// or folder never ends or never reads: readers of the libraries' own files open them through here.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace winstub
{
// Opens the file for binary reading when it is a regular file; else the stream stays closed and `why` says
// what the path is ("no such file", "not a regular file", ...). The file opened is the one tested: a path
// swapped for a FIFO in between is not followed into it.
bool OpenRegularFile(std::filesystem::path const& path, std::ifstream& stream, std::string* why = nullptr);

// Reads the whole regular file into bytes when it holds at most maxBytes; false with `why` otherwise
// ("holds 5000000 bytes; at most 4194304 are read", or why it cannot be opened or read).
bool ReadRegularFile(std::filesystem::path const& path, std::uintmax_t maxBytes, std::string& bytes,
                     std::string* why = nullptr);
} // namespace winstub
