/*
 * Gives the add-in's dialog templates, controls and pictures their numbers, in blocks by section
 * or page. The add-in's start-up looks up the page templates by these numbers and will not start
 * if one is missing from the resource module. The numbers must therefore match the resource file,
 * and no two in this header are the same.
 */
#pragma once
// Control ids of the add-in's page templates, shared by the pages and the sections they hold.
#include "platform/win/Handles.h"

namespace DravinQUOR
{
// Lead-out sections.
inline constexpr int kInitialLeadOutCheck = 19001;
// Numbers run on within a block and the next block starts higher, here at 19020, so there is room
// to add a control without renumbering the others.
inline constexpr int kInitialLeadOutDistance = 19002;
inline constexpr int kInitialLeadOutUnits = 19003;
inline constexpr int kTangentialCheck = 19004;
inline constexpr int kAdjustAngle = 19005;
inline constexpr int kZRampCheck = 19006;
inline constexpr int kZRampDistance = 19007;
inline constexpr int kZRampDistanceUnits = 19008;
inline constexpr int kZRampHeight = 19009;
inline constexpr int kZRampHeightUnits = 19010;
inline constexpr int kReverseCheck = 19011;
inline constexpr int kReverseDistance = 19012;
// Pull-back section.
inline constexpr int kDoPullBackCheck = 19020;
inline constexpr int kAddPullBackCodeCheck = 19021;
inline constexpr int kUseSuppressionCheck = 19022;
inline constexpr int kAvoidBeadsCheck = 19023;
inline constexpr int kPullBackExtension = 19024;
inline constexpr int kOvlpPullBackExtension = 19025;
// One units id serves both extension ids above, as kLengthUnits does for the two length ids.
inline constexpr int kExtensionUnits = 19026;
inline constexpr int kPullBackLength = 19027;
inline constexpr int kOvlpPullBackLength = 19028;
inline constexpr int kLengthUnits = 19029;
inline constexpr int kPullBackAngle = 19030;
inline constexpr int kPullBackAngleLabel = 19031;
// Count, select and clear take three numbers in a row, a pattern repeated for the start line and
// start point ids below.
inline constexpr int kSuppressionCount = 19032;
inline constexpr int kSuppressionSelect = 19033;
inline constexpr int kSuppressionClear = 19034;
// Raft section.
inline constexpr int kUncompressedRaftLayers = 19040;
// Toolpath start and start chain sections.
inline constexpr int kStartLineCount = 19050;
inline constexpr int kStartLineSelect = 19051;
inline constexpr int kStartLineClear = 19052;
inline constexpr int kStartPointCount = 19053;
inline constexpr int kStartPointSelect = 19054;
inline constexpr int kStartPointClear = 19055;
inline constexpr int kSeamGuideOffset = 19056;
inline constexpr int kLimitLeaderSeekCheck = 19057;
inline constexpr int kLeaderSeekLimit = 19058;
inline constexpr int kLeaderSeekLimitUnits = 19059;
// Page templates and the pages' own controls.
inline constexpr UINT kBeadPageTemplate = 19100;
inline constexpr UINT kControllerPageTemplate = 19101;
inline constexpr UINT kLeadsPageTemplate = 19102;
// The common controls of the operations' toolpath pages, which add their own.
inline constexpr UINT kToolpathPageTemplate = 19103;
// This is the control on the page that holds a picture; the pictures themselves are the resources
// from 19200 on.
inline constexpr int kPagePicture = 19110;
inline constexpr int kBeadHeight = 19111;
inline constexpr int kBeadHeightUnits = 19112;
// Controller page (beside the operation library's travel speed field, its units label and the picture).
inline constexpr int kPrimeCheck = 19120;
inline constexpr int kDelayOnPrimeCheck = 19121;
inline constexpr int kPrimeTime = 19122;
inline constexpr int kPrimeRPM = 19123;
inline constexpr int kCoastCheck = 19124;
inline constexpr int kCoastDistance = 19125;
inline constexpr int kCoastDistanceUnits = 19126;
inline constexpr int kReverseExtruderCheck = 19127;
inline constexpr int kReverseOnCoastCheck = 19128;
inline constexpr int kDelayOnReverseCheck = 19129;
inline constexpr int kReverseTime = 19130;
inline constexpr int kReverseRPM = 19131;
// These four checks follow the order of the value fields: prime time, prime RPM, reverse time,
// reverse RPM. Their numbers have no fixed offset from those fields (19122 goes with 19132, but
// 19130 with 19134), so one cannot be computed from the other.
inline constexpr int kPrimeTimeAtControlCheck = 19132;
inline constexpr int kPrimeRPMAtControlCheck = 19133;
inline constexpr int kReverseTimeAtControlCheck = 19134;
inline constexpr int kReverseRPMAtControlCheck = 19135;
inline constexpr int kM3PreviewCaption = 19136;
inline constexpr int kM3Preview = 19137;
inline constexpr int kM5PreviewCaption = 19138;
inline constexpr int kM5Preview = 19139;
// Pictures of the add-in's module.
inline constexpr UINT kBeadPicture = 19200;
inline constexpr UINT kLeadsPicture = 19201;
inline constexpr UINT kLeadInPicture = 19202;
inline constexpr UINT kLeadOutPicture = 19203;
inline constexpr UINT kInitialLeadOutPicture = 19204;
inline constexpr UINT kZRampPicture = 19205;
inline constexpr UINT kDirectionPicture = 19206;
} // namespace DravinQUOR
