#pragma once
// Templates, controls and pictures of the large-format outline operation's own pages. The pages keep the
// controls of the outline pages they extend and of the sections they hold under those ids.
#include "platform/win/Handles.h"

namespace DravinQUOR
{
inline constexpr UINT kQUOROutlineGeometryTemplate = 19400;
inline constexpr UINT kQUOROutlinePassesTemplate = 19401;
inline constexpr UINT kQUOROutlineProcessTemplate = 19402;
inline constexpr UINT kQUOROutlineToolpathTemplate = 19403;

// Passes page.
inline constexpr int kOutlineBridgeRadius = 19410;
inline constexpr int kOutlineBridgeRadiusLabel = 19411;
inline constexpr int kOutlineBridgeExtension = 19412;
inline constexpr int kOutlineBridgeExtensionUnits = 19413;
inline constexpr int kOutlineCornerReduction = 19414;
inline constexpr int kOutlineCornerReductionLabel = 19415;
inline constexpr int kOutlineBridgeSpeedCheck = 19416;
inline constexpr int kOutlineBridgeTravelSpeed = 19417;
inline constexpr int kOutlineMinimumPassLength = 19418;
inline constexpr int kOutlineMinimumPassLengthUnits = 19419;
inline constexpr int kOutlineClosePassesCheck = 19420;

// Process page (beside the pull-back and corner-start sections' controls).
inline constexpr int kOutlineMeltReductionPasses = 19430;
inline constexpr int kOutlineMeltReductionPercent = 19431;
inline constexpr int kOutlineUncompressedRaftLayers = 19432;

// Toolpath page (beside the common toolpath controls and the outline toolpath page's two direction boxes).
inline constexpr int kOutlineInitialZHeight = 19440;
inline constexpr int kOutlineInitialZHeightUnits = 19441;

// Pictures of the add-in's module.
inline constexpr UINT kOutlineDefaultPicture = 19450;
inline constexpr UINT kOutlineSeamOffsetPicture = 19451;
inline constexpr UINT kOutlineBridgePicture = 19452;
inline constexpr UINT kOutlineReverseLayersPicture = 19453;
inline constexpr UINT kOutlineForwardLayersPicture = 19454;
inline constexpr UINT kOutlineInitialZPicture = 19455;
} // namespace DravinQUOR
