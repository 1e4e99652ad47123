#pragma once
// The strategy libraries: named byte copies of the template archive, "<name>.Strategy" in the Orvex folder's
// "Strategies" folder. One is active; its name survives between runs in the one-line file
// "Orvex/Temp/ActiveStrategy.prm" of the host's data folder, written back when the object goes.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/ui/CString.h"

#include <vector>

class DRAVINGENERIC_EXPORT StrategyLibrary
{
public:
    // Names longer than this are refused.
    static constexpr int MaxNameLength = 259;

    // The archive is the template archive; the folder ends in a separator.
    StrategyLibrary(CString archivePath, CString folder);
    // Runs SaveActive.
    ~StrategyLibrary();
    StrategyLibrary(StrategyLibrary const&) = delete;
    StrategyLibrary& operator=(StrategyLibrary const&) = delete;

    CString const& Name() const { return m_name; }
    void SetName(CString const& name) { m_name = name; }
    CString const& Folder() const { return m_folder; }
    CString LibraryPath(CString const& name) const { return m_folder + name + m_extension; }
    static CString ActiveFilePath();

    // Writes the trimmed name (no line end) to the active-library file when its library exists; deletes the
    // file otherwise.
    void SaveActive();
    // The name read from the active-library file when its library exists; empty otherwise.
    void LoadActive();
    // Creates the folder when missing.
    void EnsureFolder();
    // Trims and cleans the name as a file name, then copies the template archive into its library.
    void SaveToLibrary();
    // Copies the active library over the template archive when the library exists.
    void LoadFromLibrary();
    // The names of the libraries in the folder, in name order.
    void ListLibraries(std::vector<CString>& names) const;

    // Blanks off both ends.
    static CString Trimmed(CString const& text);

private:
    CString m_name;
    CString m_archivePath;
    CString m_folder;
    CString m_extension;
};
