#pragma once
// Templates, control ids, pictures and strings of the large-format planar-slice pass pages and the fill
// settings dialog. The pages keep their bases' controls under the operation library's ids.
#include "platform/win/Handles.h"

namespace DravinQUOR
{
inline constexpr UINT kBoundaryPassesPageTemplate = 19500;
inline constexpr UINT kFillPassesPageTemplate = 19501;
inline constexpr UINT kThinwallPassesPageTemplate = 19502;
inline constexpr UINT kFillStyleDialogTemplate = 19503;

// Boundary passes page.
inline constexpr int kBoundarySwitchCheck = 19510;
inline constexpr int kBoundaryMinPassLength = 19511;
inline constexpr int kBoundaryMinPassLengthUnits = 19512;
inline constexpr int kHolesCreatePassesCheck = 19513;
inline constexpr int kClosePassesCheck = 19514;

// Thin-wall passes page; its close-passes box is routed but bound to nothing.
inline constexpr int kThinwallMinPassLength = 19520;
inline constexpr int kThinwallMinPassLengthUnits = 19521;
inline constexpr int kThinwallClosePassesCheck = 19522;

// Fill settings dialog.
inline constexpr int kCornerOutputReduction = 19530;
inline constexpr int kFillLineExtension = 19531;
inline constexpr int kFillLineExtensionUnits = 19532;
inline constexpr int kFillLineMatchingLimit = 19533;
inline constexpr int kFillLineMatchingUnits = 19534;
inline constexpr int kFillTurnsOutsideBoundaryCheck = 19535;
inline constexpr int kFillStepTolerance = 19536;
inline constexpr int kFillStepToleranceUnits = 19537;
inline constexpr int kFillAngleTolerance = 19538;
inline constexpr int kFillAngleToleranceUnits = 19539;
inline constexpr int kMaxEndOverlapDistance = 19540;
inline constexpr int kMaxEndOverlapUnits = 19541;
inline constexpr int kMaxSideOverlapDistance = 19542;
inline constexpr int kMaxSideOverlapUnits = 19543;
inline constexpr int kCenterFillPassesCheck = 19544;
inline constexpr int kFillStyleNote = 19545;

// Pictures. The boundary pattern is chosen by (inside out, order by depth), the spiral by inside out.
inline constexpr UINT kBoundaryPatternPicture = 19550; // + 2 * inside out + order by depth
inline constexpr UINT kBoundarySpiralPicture = 19554;  // + inside out
inline constexpr UINT kPassPagesDefaultPicture = 19556;
inline constexpr UINT kHolesCreatePassesPicture = 19557;
inline constexpr UINT kHolesMakeNoPassesPicture = 19558;
inline constexpr UINT kMaxEndOverlapPicture = 19559;
inline constexpr UINT kMaxSideOverlapPicture = 19560;

// Strings of the add-in's library.
inline constexpr UINT kBoundaryOverlapTipString = 500;
inline constexpr UINT kFillStyleNoteString = 501;
inline constexpr UINT kTurnsOutsideBoundaryTipString = 502;
inline constexpr UINT kMaxSideOverlapTipString = 503;
inline constexpr UINT kMaxEndOverlapTipString = 504;
// The drop-down's entries of the large-format styles: the base fills the drop-down from the operation
// library, so their texts lie there.
inline constexpr UINT kLocalConstOvlpString = 505;
// The entry a stored variable-bead region style is shown with; the drop-down offers it for no other style.
inline constexpr UINT kVariableBeadRegionsString = 506;
} // namespace DravinQUOR
