#pragma once
// The hold of one run on the operations' parameter documents in a data folder ("Orvex/Temp/AMData" and its
// archive, one pair for every operation of the folder): an advisory lock on "Orvex/Temp/AMData.lock". Two
// runs at once in one folder removed and rewrote each other's document between its writing and its reading,
// and the later one failed with an unexpected error. The lock is not waited for: a run that finds it held by
// another process is told that the data folder is in use. Holds of one process nest: the first takes the
// lock, the last lets go of it and removes the file.
#include "Dravin/DravinGeneric/DravinGenericExport.h"

#include <filesystem>
#include <string>

class DRAVINGENERIC_EXPORT DocumentFolderLock
{
public:
    // The lock file's name in the data folder.
    static constexpr char fileName[] = "Orvex/Temp/AMData.lock";

    // Holds the documents of the data folder; throws EntryRefused, naming the folder and the lock file,
    // when another process holds them, and std::runtime_error when the lock file cannot be made or locked.
    explicit DocumentFolderLock(std::filesystem::path const& dataFolder);
    ~DocumentFolderLock();
    DocumentFolderLock(DocumentFolderLock const&) = delete;
    DocumentFolderLock& operator=(DocumentFolderLock const&) = delete;

private:
    std::string m_key;
};
