#pragma once
// A zip archive opened for update over its file, as the platform's archive library offers it: the entries in
// archive order with exact-name lookup, reading, deleting and adding stored entries, and writing the archive
// back. A missing or empty file, or an archive of no entries, is an empty archive. Nothing reaches the file
// before WriteBack; deleting is done by rebuilding the archive. The entries are read whole into memory within
// the limits of ZipLimits.h: an archive that claims more is refused.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zipstub
{
class ZipUpdateArchive
{
public:
    // Opens the file for reading and writing, created when missing, and reads its entries; false when the
    // file cannot be opened for update or is not an archive.
    bool Open(std::filesystem::path const& path);
    bool IsOpen() const { return m_open; }
    // Why the last Open failed: the path and the fault; empty after a successful one.
    std::string const& Error() const { return m_error; }
    // Forgets the entries without writing anything.
    void Close();

    std::size_t EntryCount() const { return m_entries.size(); }
    std::string const& EntryName(std::size_t index) const { return m_entries.at(index).name; }
    // The index of the entry of exactly that name; -1 when there is none.
    long Find(std::string const& name) const;
    std::vector<char> const& EntryBytes(std::size_t index) const { return m_entries.at(index).bytes; }
    // Whether the entry is deflated (else stored).
    bool IsDeflated(std::size_t index) const { return m_entries.at(index).deflated; }
    void Delete(std::size_t index);
    // Appends a stored (uncompressed) entry; an entry of the same name is not looked for.
    void AddStored(std::string const& name, std::vector<char> bytes);
    // Rebuilds the file from the entries; false when it cannot be written (the file is then as it was).
    bool WriteBack();

private:
    struct Entry
    {
        std::string name;
        std::vector<char> bytes;
        bool deflated = false;
        unsigned long dosDate = 0;
    };
    bool ReadEntries();
    // Notes why the archive is refused; false.
    bool Refuse(std::string why);

    std::filesystem::path m_path;
    std::vector<Entry> m_entries;
    bool m_open = false;
    std::string m_error;
};

// Test hook: while set, every Open is refused as for a write-protected file (which root could open).
void RefuseArchiveOpen(bool refuse);
} // namespace zipstub
