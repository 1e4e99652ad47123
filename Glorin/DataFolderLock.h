#pragma once
// The data folder held for one part model build, as the direct road holds it for its output: an exclusive
// lock on the lock file in the folder, taken in turns by every run that writes there. The holder removes the
// file as it lets go, so that a run that waited on the removed file locks anew.
#include <filesystem>
#include <functional>
#include <string>

class DataFolderLock
{
public:
    // The lock file's name, the direct road's.
    static constexpr char fileName[] = ".camhost-output.lock";

    DataFolderLock() = default;
    DataFolderLock(DataFolderLock const&) = delete;
    DataFolderLock& operator=(DataFolderLock const&) = delete;
    ~DataFolderLock();

    // Waits while another run holds the folder, calling `waiting` once when it starts to wait and `stop`
    // every 20 ms; false with `error` set when the lock cannot be taken, with it empty when stopped.
    bool Take(std::filesystem::path const& folder, std::function<void()> const& waiting,
              std::function<bool()> const& stop, std::wstring& error);
    bool Held() const { return m_fd >= 0; }

private:
    std::filesystem::path m_path;
    int m_fd = -1;
};
