#pragma once
// Templates, control ids, pictures and texts of the planar-slice geometry, process and toolpath pages.
// The controls the pages inherit keep the ids of their bases and sections.
#include "platform/win/Handles.h"

namespace DravinQUOR
{
inline constexpr UINT kPlanarSliceGeometryTemplate = 19700;
inline constexpr UINT kPlanarSliceProcessTemplate = 19701;
inline constexpr UINT kPlanarSliceToolpathTemplate = 19702;

// Geometry page: the exclusion geometry and the STL settings.
inline constexpr int kExclusionCount = 19710;
inline constexpr int kExclusionUnits = 19711;
inline constexpr int kExclusionSelect = 19712;
inline constexpr int kExclusionClear = 19713;
inline constexpr int kExclusionShow = 19714;
inline constexpr int kStlSettingsButton = 19715;

// Process page.
inline constexpr int kStockOnTopRadio = 19720; // three choices, 19720 to 19722
inline constexpr int kNumTopLayers = 19723;
inline constexpr int kMeltPassesDropDown = 19725;
inline constexpr int kMeltPercentage = 19726;

// Toolpath page.
inline constexpr int kOuterOffset = 19730;
inline constexpr int kOuterOffsetUnits = 19731;
inline constexpr int kInnerOffset = 19732;
inline constexpr int kInnerOffsetUnits = 19733;
inline constexpr int kBoundaryFillOrderRadio = 19734; // two choices, 19734 and 19735
inline constexpr int kUnionForStockCheck = 19736;
inline constexpr int kIgnoreInnerContoursCheck = 19737;
inline constexpr int kDelayStockOffsetRadio = 19738; // two choices, 19738 and 19739
inline constexpr int kInitialZHeight = 19740;
inline constexpr int kInitialZHeightUnits = 19741;
inline constexpr int kInformationButton = 19742;
inline constexpr int kToolpathNote = 19743;

// Pictures.
inline constexpr UINT kSeamOffsetPicture = 19761;
inline constexpr UINT kOuterOffsetPicture = 19762;
inline constexpr UINT kInnerOffsetPicture = 19763;

// Texts.
inline constexpr UINT kExclusionSelectTip = 700;
inline constexpr UINT kInitialZHeightTip = 701;
inline constexpr UINT kIgnoreInnerContoursTip = 702;
inline constexpr UINT kUnionForStockTip = 703;
inline constexpr UINT kInformationTip = 704;
inline constexpr UINT kInformationText = 705;
inline constexpr UINT kToolpathNoteText = 706;
} // namespace DravinQUOR
