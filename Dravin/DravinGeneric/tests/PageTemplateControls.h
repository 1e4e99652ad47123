#pragma once
// Runs of controls that several of the tests' templates hold alike, laid out as the section or page they
// belong to; a template is put together from these and lines of its own.

// The common toolpath page's controls.
inline constexpr char kToolpathPageControls[] = R"(control = 273 combo 8 8 120 20
control = 18181 static 130 8 60 20
control = 18378 edit 8 32 80 20
control = 18379 static 90 32 30 20
control = 18270 edit 8 56 80 20
control = 18268 static 90 56 30 20
control = 18456 edit 8 80 80 20
control = 18457 static 90 80 30 20
control = 18271 edit 8 104 80 20
control = 18272 static 90 104 30 20
control = 18469 edit 8 128 80 20
control = 18470 static 90 128 30 20
control = 18686 radiogroup 8 152 60 20 Relative
control = 18687 radio 70 152 60 20 Absolute
control = 18724 radiogroup 8 176 60 20 Dwell
control = 18725 radio 70 176 60 20 Minimum
control = 18618 edit 8 200 200 20
control = 274 combo 8 224 200 20
)";

// The thin-wall section's.
inline constexpr char kThinWallSectionControls[] = R"(control = 18278 checkbox 8 8 100 20 Thin walls
control = 18284 checkbox 8 32 100 20 Automatic
control = 18285 checkbox 8 56 100 20 Bead width
control = 18401 edit 8 80 80 20
control = 18425 static 90 80 30 20
control = 18280 edit 8 104 80 20
control = 18383 static 90 104 30 20
control = 18281 edit 8 128 80 20
control = 18384 static 90 128 30 20
control = 18282 edit 8 152 80 20
control = 18385 static 90 152 30 20
control = 18283 edit 8 176 80 20
control = 18386 static 90 176 30 20
control = 18388 edit 8 200 80 20
control = 18387 static 90 200 30 20
control = 18389 edit 8 224 80 20
control = 18390 static 90 224 30 20
control = 18463 checkbox 8 248 100 20 Zig-zag
)";

// The sliced geometry: the part's selection and the tessellation tolerance.
inline constexpr char kSlicedGeometryControls[] = R"(control = 18319 static 8 8 40 20
control = 18318 button 50 8 30 20
control = 18321 button 82 8 30 20
control = 18320 button 114 8 30 20
control = 18415 edit 8 32 80 20
control = 18416 static 90 32 30 20
)";

// What the rotary geometry adds below the sliced geometry: the part-limits box and the Z limits.
inline constexpr char kRotaryLimitsControls[] = R"(control = 18461 checkbox 8 56 100 20 Part limits
control = 18343 edit 8 80 80 20
control = 18212 static 90 80 30 20
control = 18344 edit 8 104 80 20
control = 18213 static 90 104 30 20
control = 18345 picture 130 80 40 40
)";

// The void section's fields that every variant of it holds.
inline constexpr char kVoidSectionControls[] = R"(control = 18024 checkbox 8 8 100 20 Detect voids
control = 18309 checkbox 8 32 100 20 Long narrow
control = 18308 edit 8 56 80 20
control = 18201 static 90 56 30 20
control = 18310 edit 8 80 80 20
control = 18202 static 90 80 30 20
)";

// The boundary passes page with its picture.
inline constexpr char kBoundaryPassesControls[] = R"(control = 18259 edit 8 8 80 20
control = 18260 edit 8 32 80 20
control = 18373 static 90 32 100 20
control = 18274 edit 8 56 80 20
control = 18380 static 90 56 100 20
control = 18275 edit 8 80 80 20
control = 18273 checkbox 8 104 100 20 Inside out
control = 18689 checkbox 8 128 100 20 By depth
control = 32779 checkbox 8 152 100 20 Same direction
control = 18475 radiogroup 8 176 60 20 Climb
control = 18476 radio 70 176 60 20 Conventional
control = 32775 checkbox 8 200 100 20 Spiral
control = 18316 picture 380 8 100 100
)";

// The outline passes page: compensation side, reference, initial offset and the passes.
inline constexpr char kOutlinePassesControls[] = R"(control = 18254 radiogroup 8 8 60 20 Left
control = 18255 radio 70 8 60 20 Right
control = 18631 radiogroup 8 32 60 20 Center
control = 18632 radio 70 32 60 20 Edge
control = 18628 edit 8 56 80 20
control = 18629 static 90 56 30 20
control = 18630 picture 130 56 40 40
control = 18259 edit 8 104 80 20
control = 18260 edit 8 128 80 20
control = 18373 static 90 128 120 20
control = 18275 edit 8 152 80 20
control = 18462 checkbox 8 176 100 20 Alternate
control = 18463 checkbox 8 200 100 20 Link
)";
