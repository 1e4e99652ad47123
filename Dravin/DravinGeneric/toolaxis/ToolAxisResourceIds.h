/*
 * Fixes the numbers by which the tool-axis dialogs find their templates, controls, texts and
 * pictures. They are compile-time constants with no state, and each must equal the number in the
 * resource module, so a change belongs in both places.
 */
#pragma once
// The templates, controls, texts and pictures of the tool-axis dialogs in the library's resource module.
namespace toolaxisres
{
// Three-axis dialog.
inline constexpr unsigned kThreeAxisTemplate = 18273;
inline constexpr int kMethodCombo = 18740;
inline constexpr int kRotateAboutX = 18741; // starts the radio group; the next is about Y
inline constexpr int kRotateAboutY = 18742;
inline constexpr int kAngleA = 18743;
inline constexpr int kAngleB = 18744;
inline constexpr int kAngleC = 18745;
inline constexpr int kVectorX = 18746;
inline constexpr int kVectorY = 18747;
inline constexpr int kVectorZ = 18748;
inline constexpr int kPlanesCombo = 18749;
inline constexpr int kGeometryButton = 18750;
// Ids of texts, pictures and templates are unsigned, while control ids are int.
inline constexpr unsigned kPlaneMethodText = 18751;
inline constexpr unsigned kLineMethodText = 18752;
inline constexpr unsigned kArcMethodText = 18753;
inline constexpr unsigned kLinePromptText = 18754;
inline constexpr unsigned kArcPromptText = 18755;
inline constexpr unsigned kPictureAboutX = 18756;
inline constexpr unsigned kPictureAboutY = 18757;
inline constexpr unsigned kNeutralPicture = 18024;

// Five-axis dialog.
inline constexpr unsigned kFiveAxisTemplate = 18758;
// These control ids do not follow on from the template's number; only the ones from 18759 to 18762
// do. Check a new id against both dialogs' blocks.
inline constexpr int kLeadLag = 18619;
inline constexpr int kTilt = 18627;
inline constexpr int kIncrement = 18053;
inline constexpr int kVariablePasses = 18464;
inline constexpr int kVariableTiltCheck = 18228;
inline constexpr int kLimitsCheck = 18537;
inline constexpr int kVariablePassesLabel = 18759;
inline constexpr int kIncrementLabel = 18760;
inline constexpr int kIncrementUnits = 18761;
inline constexpr int kFanningControl = 18762;
// The three pictures are not in numerical order: tilt is 18018 and the increment 18017.
inline constexpr unsigned kLeadLagPicture = 18016;
inline constexpr unsigned kTiltPicture = 18018;
inline constexpr unsigned kIncrementPicture = 18017;
} // namespace toolaxisres
