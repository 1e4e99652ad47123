#pragma once
// Template, control and picture ids of the surface-outline pages. The pages keep the controls of the generic
// pages they extend under the generic ids; these are the add-in's own.
#include "platform/win/Handles.h"

namespace DravinQUOR
{
inline constexpr UINT kSurfaceOutlineGeometryTemplate = 19600;
inline constexpr UINT kSurfaceOutlinePassesTemplate = 19601;
inline constexpr UINT kSurfaceOutlineProcessTemplate = 19602;
inline constexpr UINT kSurfaceOutlineToolpathTemplate = 19603;

// Geometry page.
inline constexpr int kSOStlSettingsButton = 19610;

// Passes page: the bridges between linked passes, the minimum pass length and closed passes.
inline constexpr int kSOBridgeRadius = 19620;
inline constexpr int kSOBridgeRadiusLabel = 19621;
inline constexpr int kSOBridgeExtension = 19622;
inline constexpr int kSOBridgeExtensionLabel = 19623;
inline constexpr int kSOCornerOutputReduction = 19624;
inline constexpr int kSOBridgeSpeedEqualCheck = 19625;
inline constexpr int kSOBridgeSpeed = 19626;
inline constexpr int kSOBridgeSpeedUnits = 19627;
inline constexpr int kSOMinPassLength = 19628;
inline constexpr int kSOMinPassLengthUnits = 19629;
inline constexpr int kSOClosePassesCheck = 19630;

// Process page.
inline constexpr int kSOMeltPasses = 19640;
inline constexpr int kSOMeltPercentage = 19641;
inline constexpr int kSOTopLayers = 19642;
inline constexpr int kSOUncompressedRaftLayers = 19643;

// Toolpath page.
inline constexpr int kSOReverseAlternatingCheck = 19650;
inline constexpr int kSOInitialZ = 19651;
inline constexpr int kSOInitialZUnits = 19652;

// Pictures of the add-in's module.
inline constexpr UINT kSODefaultPicture = 19680;
inline constexpr UINT kSOSeamOffsetPicture = 19681;
inline constexpr UINT kSOBridgePicture = 19682;
inline constexpr UINT kSOInitialHeightPicture = 19683;
} // namespace DravinQUOR
