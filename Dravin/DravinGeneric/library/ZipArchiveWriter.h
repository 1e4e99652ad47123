#pragma once
// Writes a zip archive from files and folder trees: every entry deflated at level 9, named relative to the
// parent of the folder given, with backslashes between the components. It never reads archives. Paths and
// names are narrow (UTF-8) texts.
#include "Dravin/DravinGeneric/DravinGenericExport.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

// The date and time fields an entry carries, in the order of the archive's entry header.
struct ZipDateTime
{
    uint32_t second = 0;
    uint32_t minute = 0;
    uint32_t hour = 0;
    uint32_t day = 0;
    uint32_t month = 0;
    uint32_t year = 0;
};

class DRAVINGENERIC_EXPORT ZipArchiveWriter
{
public:
    // Opens the archive: adds to it when something exists at the path, creates it otherwise. Throws
    // std::runtime_error "Error creating zip in file!" when it cannot be opened.
    ZipArchiveWriter(std::string archivePath, std::string password);
    ~ZipArchiveWriter();
    ZipArchiveWriter(ZipArchiveWriter const&) = delete;
    ZipArchiveWriter& operator=(ZipArchiveWriter const&) = delete;

    // Adds a file under its own name, or a folder tree with entries "Folder\sub\file" (each folder's entries
    // in name order). Trailing separators of the path are ignored. False when any entry could not be added;
    // the others are added all the same. Throws std::runtime_error when the archive refuses an entry.
    bool AddPath(std::string const& path);
    // Adds one entry from the stream. False without an open archive, for an empty name, an unreadable
    // stream or a failed write; throws std::runtime_error "Error adding '<name>' to zip" when the entry
    // cannot be started.
    bool AddStream(std::istream& stream, ZipDateTime const& time, std::string const& name,
                   std::string const& password);
    // Finishes the archive; a closed writer stays closed.
    void Close();
    bool IsOpen() const { return m_open; }

    // Entries of this size or more are written with 64-bit sizes.
    static bool NeedsZip64(uint64_t size) { return size >= 0xffffffffull; }

private:
    struct Handle;

    std::string m_archivePath;
    std::string m_password;
    bool m_open = false;
    std::unique_ptr<Handle> m_handle;
};
