#pragma once
// The part model's texts by resource id, its host warnings and its resource module.
#include "platform/win/Handles.h"

#include <string>

namespace GlorinText
{
inline constexpr int Operation = 5;
inline constexpr int NoToolpathInfo = 7;
inline constexpr int ReadingNci = 10;
inline constexpr int FillingModel = 222;
inline constexpr int MeshWritten = 225;
inline constexpr int CountingModel = 228;
inline constexpr int RangeOutsideModel = 256;
inline constexpr int RangeNotANumber = 259;
inline constexpr int NoBeadPath = 260;
inline constexpr int StoringMesh = 8;
inline constexpr int BuildingModel = 11;
inline constexpr int FolderNotMade = 57;
inline constexpr int NoFamilyOperation = 80;
inline constexpr int DefaultOperationName = 92;
inline constexpr int PreviewPrompt = 93;
inline constexpr int OperationOutOfDate = 178;
inline constexpr int NoneSelectedCaption = 195;
inline constexpr int NoneSelectedQuestion = 196;
inline constexpr int GeneratingModel = 227;
inline constexpr int SavingOperationHeading = 238;
inline constexpr int SavingOperationDetail = 239;
inline constexpr int GeneratorStatus = 254;
inline constexpr int MeshNotStored = 257;
inline constexpr int MeshNotRead = 258;
inline constexpr int LayerColumn = 303;
inline constexpr int StartAboveEnd = 304;
inline constexpr int DeviceName = 306;
} // namespace GlorinText

// The add-in's resource module: null until the add-in's start-up (or a test) hands it over.
HINSTANCE GlorinResourceHandle();
void SetGlorinResourceHandle(HINSTANCE module);

// Makes the add-in's module current for its lifetime (when it is loaded and another is current) and puts the
// previous one back, also when the work throws.
class GlorinResourceSwitch
{
public:
    GlorinResourceSwitch();
    ~GlorinResourceSwitch();
    GlorinResourceSwitch(GlorinResourceSwitch const&) = delete;
    GlorinResourceSwitch& operator=(GlorinResourceSwitch const&) = delete;

private:
    HINSTANCE m_previous = nullptr;
    bool m_switched = false;
};

// The text of the id from the add-in's module; without the module the built-in texts of the reading; empty
// for an unknown id.
std::wstring GlorinResourceText(int id);
// A host warning with the id's text, returning when the user closes it.
void PostGlorinWarning(int id);
