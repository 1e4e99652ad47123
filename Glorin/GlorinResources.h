#pragma once
// The part model's texts by resource id, and its host warnings.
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
} // namespace GlorinText

// The text of the id; empty for an unknown id.
std::wstring GlorinResourceText(int id);
// A host warning with the id's text, returning when the user closes it.
void PostGlorinWarning(int id);
