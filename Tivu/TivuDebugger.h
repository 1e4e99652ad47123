#pragma once
// The process-wide debug switches, read from and saved to "debug_options.txt", and the collector of debug
// geometry that the host binding shows after an operation.
#include "Tivu/TivuExport.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ProfileList;

class TIVU_EXPORT TivuDebugger
{
public:
    struct TivuDebugGeometry
    {
        std::shared_ptr<ProfileList> geometry;
        int color = 12;
        int level = 9999;
        std::wstring name = L"DebugGeometry";
    };

    static TivuDebugger& Instance();

    TivuDebugger();
    TivuDebugger(TivuDebugger const& other);
    TivuDebugger& operator=(TivuDebugger const& other);
    ~TivuDebugger();

    // Uses folder/debug/debug_options.txt (creating the folder) and turns on the options the file names.
    void SetDebugPath(std::wstring const& folder);
    // Writes every option to the options file, keeping the previous file as ".bak".
    void SaveOptions();

    void AddGeometry(TivuDebugGeometry const& record);
    void ClearGeometry();
    std::vector<TivuDebugGeometry>& GetGeometry();

    void SetSlicerDebugPath(std::wstring folder);
    std::wstring GetSlicerDebugPath();

private:
    using OptionNames = std::map<std::wstring, uint32_t>;

    void ReadOptions();

    OptionNames m_slicerOptionNames;
    OptionNames m_toolpathGenerationOptionNames;
    OptionNames m_thinWallOptionNames;
    OptionNames m_boundaryOptionNames;
    OptionNames m_surfaceOutlineOptionNames;
    OptionNames m_toolpathInterfaceOptionNames;
    OptionNames m_fillOptionNames;
    OptionNames m_voidOptionNames;
    OptionNames m_radialOptionNames;
    OptionNames m_researchOptionNames;
    std::vector<TivuDebugGeometry> m_geometry;
    std::wstring m_optionsFilePath;

public:
    // The switch words, one per group, read directly by the code that draws or writes intermediate results.
    uint32_t m_thinWallOptions = 0;
    uint32_t m_boundaryOptions = 0;
    uint32_t m_surfaceOutlineOptions = 0;
    uint32_t m_toolpathInterfaceOptions = 0;
    uint32_t m_fillOptions = 0;
    uint32_t m_voidOptions = 0;
    uint32_t m_slicerOptions = 0;
    uint32_t m_toolpathGenerationOptions = 0;
    uint32_t m_radialOptions = 0;
    uint32_t m_researchOptions = 0;

private:
    std::wstring m_slicerDebugPath;
};
