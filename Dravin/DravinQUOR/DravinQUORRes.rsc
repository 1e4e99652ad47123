# The large-format add-in's texts and page templates.
[strings]
1 = Top
2 = Right
3 = Left
4 = Tilted 45 degrees
5 = Material on (M3):
6 = Material off (M5):
[pictures]
19200
19201
19202
19203
19204
19205
19206

# The bead page: the operation library's bead width field and its units label, then the page's own.
[dialog 19100]
caption = Bead
rect = 0 0 420 260
control = -1 static 10 12 110 20 Bead width:
control = 18605 edit 130 10 90 22
control = 18371 static 226 12 40 20
control = -1 static 10 42 110 20 Bead height:
control = 19111 edit 130 40 90 22
control = 19112 static 226 42 40 20
control = 19110 picture 280 10 130 130

# The leads page: lead-in and lead-out lengths, initial lead-out, Z ramp and direction.
[dialog 19102]
caption = Leads
rect = 0 0 420 320
control = -1 static 10 12 110 20 Lead-in length:
control = 18276 edit 130 10 90 22
control = 18375 static 226 12 40 20
control = -1 static 10 42 110 20 Lead-out length:
control = 18277 edit 130 40 90 22
control = 18376 static 226 42 40 20
control = 19001 checkbox 10 74 200 20 Initial lead-out
control = 19002 edit 130 98 90 22
control = 19003 static 226 100 40 20
control = 19006 checkbox 10 130 200 20 Ramp the lead-out in Z
control = 19007 edit 130 154 90 22
control = 19008 static 226 156 40 20
control = 19009 edit 130 182 90 22
control = 19010 static 226 184 40 20
control = 19004 checkbox 10 214 200 20 Tangential lead-out
control = 19005 edit 130 238 90 22
control = 19110 picture 280 10 130 130

# The toolpath page's common controls (the operations' pages add theirs): build plane, layer height, CTW
# distance, chord tolerance, clearance and approach, clearance mode, comment, retract rule, misc values.
[dialog 19103]
caption = Toolpath
rect = 0 0 520 340
control = -1 static 10 12 110 20 Build plane:
control = 273 combo 130 10 160 22
control = 18181 static 296 12 60 20
control = -1 static 10 42 110 20 Layer height:
control = 18378 edit 130 40 90 22
control = 18379 static 226 42 40 20
control = -1 static 10 70 110 20 CTW distance:
control = 18270 edit 130 68 90 22
control = 18268 static 226 70 40 20
control = -1 static 10 98 110 20 Chord tolerance:
control = 18456 edit 130 96 90 22
control = 18457 static 226 98 40 20
control = -1 static 10 126 110 20 Clearance height:
control = 18271 edit 130 124 90 22
control = 18272 static 226 126 40 20
control = -1 static 10 154 110 20 Approach length:
control = 18469 edit 130 152 90 22
control = 18470 static 226 154 40 20
control = 18686 radiogroup 10 182 110 20 Incremental
control = 18687 radio 130 182 110 20 Absolute
control = -1 static 10 210 110 20 Retract:
control = 274 combo 130 208 200 22
control = -1 static 10 240 110 20 Comment:
control = 18618 edit 130 238 250 22
control = 18731 button 10 272 120 26 Misc values...
control = 18316 picture 380 10 130 130

# The controller page: the operation library's travel speed field, its units label and picture, then prime,
# coast and reverse with the M3 and M5 previews.
[dialog 19101]
caption = Controller
rect = 0 0 560 420
control = -1 static 10 12 110 20 Travel speed:
control = 18261 edit 130 10 90 22
control = 18368 static 226 12 60 20
control = 19120 checkbox 10 44 160 20 Prime extruder
control = 19121 checkbox 30 68 160 20 Delay on prime
control = -1 static 30 94 90 20 Prime time:
control = 19122 edit 130 92 90 22
control = 19132 checkbox 226 94 120 20 At controller
control = -1 static 30 120 90 20 Prime RPM:
control = 19123 edit 130 118 90 22
control = 19133 checkbox 226 120 120 20 At controller
control = 19124 checkbox 10 152 160 20 Coast
control = -1 static 30 178 90 20 Coast distance:
control = 19125 edit 130 176 90 22
control = 19126 static 226 178 40 20
control = 19127 checkbox 10 210 160 20 Reverse extruder
control = 19128 checkbox 30 234 160 20 Reverse on coast
control = 19129 checkbox 30 258 160 20 Delay on reverse
control = -1 static 30 284 90 20 Reverse time:
control = 19130 edit 130 282 90 22
control = 19134 checkbox 226 284 120 20 At controller
control = -1 static 30 310 90 20 Reverse RPM:
control = 19131 edit 130 308 90 22
control = 19135 checkbox 226 310 120 20 At controller
control = 19136 static 10 344 140 20
control = 19137 static 150 344 400 20
control = 19138 static 10 370 140 20
control = 19139 static 150 370 400 20
control = 18316 picture 420 10 130 130
# the operations' display names
[strings]
289 = Large-format planar slice
292 = Large-format outline
295 = Large-format surface outline

# The captions of the three operation sheets.
[strings]
58 = Large-format planar slice parameters
197 = Large-format outline parameters
305 = Large-format surface outline parameters

# The outline operation's own pages: geometry, passes, process and toolpath, and their pictures.
[pictures]
19450
19451
19452
19453
19454
19455

# Outline geometry: the outline chains and layers, then the toolpath start.
[dialog 19400]
caption = Geometry
rect = 0 0 520 320
control = -1 static 10 12 110 20 Outline chains:
control = 18318 button 130 8 30 26
control = 18319 static 166 12 40 20
control = -1 static 10 46 110 20 Number of layers:
control = 18074 edit 130 44 90 22
control = -1 static 10 84 110 20 Start lines:
control = 19051 button 130 80 30 26
control = 19052 button 164 80 30 26
control = 19050 static 200 84 40 20
control = -1 static 10 118 110 20 Start points:
control = 19054 button 130 114 30 26
control = 19055 button 164 114 30 26
control = 19053 static 200 118 40 20
control = -1 static 10 152 110 20 Seam avoidance:
control = 19056 edit 130 150 90 22
control = 19057 checkbox 10 182 200 20 Limit the leader seek
control = -1 static 10 212 110 20 Leader seek limit:
control = 19058 edit 130 210 90 22
control = 19059 static 226 212 40 20
control = 18316 picture 380 10 130 130

# Outline passes: the outline passes page's controls, then bridges, corner output reduction, minimum pass
# length and closed passes.
[dialog 19401]
caption = Passes
rect = 0 0 560 420
control = -1 static 10 12 110 20 Passes:
control = 18259 edit 130 10 90 22
control = -1 static 10 40 110 20 Pass overlap %:
control = 18260 edit 130 38 90 22
control = 18373 static 226 40 140 20
control = -1 static 10 68 110 20 Start/stop overlap %:
control = 18275 edit 130 66 90 22
control = -1 static 10 96 110 20 Initial offset:
control = 18628 edit 130 94 90 22
control = 18629 static 226 96 40 20
control = 18254 radiogroup 10 124 90 20 Left
control = 18255 radio 110 124 90 20 Right
control = 18631 radiogroup 10 148 90 20 Center
control = 18632 radio 110 148 90 20 Edge
control = 18630 picture 210 124 40 40
control = 18462 checkbox 10 176 160 20 Alternate passes
control = 18463 checkbox 10 200 160 20 Link passes
control = -1 static 30 228 100 20 Bridge radius:
control = 19410 edit 130 226 90 22
control = 19411 static 226 228 40 20 %
control = -1 static 30 256 100 20 Bridge extension:
control = 19412 edit 130 254 90 22
control = 19413 static 226 256 40 20
control = -1 static 30 284 100 20 Corner reduction:
control = 19414 edit 130 282 90 22
control = 19415 static 226 284 40 20 %
control = 19416 checkbox 30 310 260 20 Bridge speed equals pass speed
control = -1 static 30 338 100 20 Bridge speed:
control = 19417 edit 130 336 90 22
control = -1 static 10 366 110 20 Minimum pass length:
control = 19418 edit 130 364 90 22
control = 19419 static 226 366 40 20
control = 19420 checkbox 10 392 160 20 Close passes
control = 18316 picture 420 10 130 130

# Outline process: pull-back with its suppression volumes, corner starts, melt reduction and the
# uncompressed raft layers.
[dialog 19402]
caption = Process
rect = 0 0 560 420
control = 19020 checkbox 10 10 160 20 Pull back pass ends
control = 19021 checkbox 30 34 160 20 Add pull-back code
control = 19023 checkbox 30 58 160 20 Avoid existing beads
control = -1 static 30 86 100 20 Extension:
control = 19024 edit 130 84 80 22
control = 19025 edit 216 84 80 22
control = 19026 static 302 86 40 20
control = -1 static 30 114 100 20 Length:
control = 19027 edit 130 112 80 22
control = 19028 edit 216 112 80 22
control = 19029 static 302 114 40 20
control = 19031 static 30 142 100 20 Corner angle:
control = 19030 edit 130 140 80 22
control = 19022 checkbox 30 170 160 20 Suppression volumes
control = 19033 button 200 166 30 26
control = 19034 button 234 166 30 26
control = 19032 static 270 170 40 20
control = 18340 checkbox 10 206 200 20 Avoid corner starts
control = -1 static 10 238 110 20 Melt reduction:
control = 19430 combo 130 236 200 22
control = -1 static 10 266 110 20 Reduce output %:
control = 19431 edit 130 264 90 22
control = -1 static 10 294 110 20 Uncompressed rafts:
control = 19432 edit 130 292 90 22

# Outline toolpath: the common toolpath controls without the approach length's caption, then the direction
# switches and the initial Z height.
[dialog 19403]
caption = Toolpath
rect = 0 0 520 400
control = -1 static 10 12 110 20 Build plane:
control = 273 combo 130 10 160 22
control = 18181 static 296 12 60 20
control = -1 static 10 42 110 20 Layer height:
control = 18378 edit 130 40 90 22
control = 18379 static 226 42 40 20
control = -1 static 10 70 110 20 CTW distance:
control = 18270 edit 130 68 90 22
control = 18268 static 226 70 40 20
control = -1 static 10 98 110 20 Chord tolerance:
control = 18456 edit 130 96 90 22
control = 18457 static 226 98 40 20
control = -1 static 10 126 110 20 Clearance height:
control = 18271 edit 130 124 90 22
control = 18272 static 226 126 40 20
control = 18469 edit 130 152 90 22
control = 18470 static 226 154 40 20
control = 18686 radiogroup 10 182 110 20 Incremental
control = 18687 radio 130 182 110 20 Absolute
control = -1 static 10 210 110 20 Retract:
control = 274 combo 130 208 200 22
control = -1 static 10 240 110 20 Comment:
control = 18618 edit 130 238 250 22
control = 18731 button 10 272 120 26 Misc values...
control = 18286 checkbox 10 306 250 20 Reverse direction on alternate layers
control = 18483 checkbox 10 330 250 20 Reverse chain order each layer
control = -1 static 10 358 110 20 Initial Z height:
control = 19440 edit 130 356 90 22
control = 19441 static 226 358 40 20
control = 18316 picture 380 10 130 130

# The planar-slice pass pages and the fill settings dialog: texts, pictures and templates. The pages keep
# their base pages' controls under the operation library's ids.
[strings]
500 = The boundary end and side overlaps: how far fill lines run into the boundary passes at their ends and along their sides.
501 = Fill lines are extended, joined and turned only where there are no boundary passes; the overlap limits apply only against boundary passes.
502 = Turn fill lines outside the boundary instead of inside it.
503 = The largest distance a fill line may overlap a boundary pass along its side.
504 = The largest distance a fill line may overlap a boundary pass at its end.
[pictures]
19550
19551
19552
19553
19554
19555
19556
19557
19558
19559
19560

# The boundary passes page.
[dialog 19500]
caption = Boundary passes
rect = 0 0 520 360
control = 19510 checkbox 10 10 200 20 Boundary passes
control = -1 static 10 40 110 20 Number of beads:
control = 18259 edit 130 38 90 22
control = -1 static 10 68 110 20 Overlap %:
control = 18260 edit 130 66 90 22
control = 18373 static 226 68 120 20
control = -1 static 10 96 110 20 Maximum overlap %:
control = 18274 edit 130 94 90 22
control = 18380 static 226 96 120 20
control = -1 static 10 124 110 20 Start/stop overlap %:
control = 18275 edit 130 122 90 22
control = -1 static 10 152 110 20 Minimum pass length:
control = 19511 edit 130 150 90 22
control = 19512 static 226 152 40 20
control = 18273 checkbox 10 180 160 20 Inside out
control = 18689 checkbox 180 180 160 20 Order by depth
control = 19513 checkbox 10 204 160 20 Holes create passes
control = 19514 checkbox 180 204 160 20 Close passes
control = 32779 checkbox 10 228 160 20 Same direction
control = 18475 radiogroup 30 252 110 20 Clockwise
control = 18476 radio 150 252 140 20 Counter-clockwise
control = 32775 checkbox 10 280 160 20 Spiral
control = 18316 picture 380 10 130 130

# The fill passes page: the operation library's fill controls.
[dialog 19501]
caption = Fill passes
rect = 0 0 520 360
control = 18024 checkbox 10 10 160 20 Fill passes
control = 18287 combo 10 38 200 22
control = 18288 button 216 38 110 24 Fill settings...
control = 18289 checkbox 10 66 160 20 Link with rapids
control = 18290 checkbox 180 66 160 20 Use regions
control = -1 static 10 94 110 20 Overlap %:
control = 18291 edit 130 92 90 22
control = 18373 static 226 94 110 20
control = -1 static 10 122 110 20 Maximum overlap %:
control = 18293 edit 130 120 90 22
control = 18387 static 226 122 110 20
control = -1 static 10 150 110 20 End overlap %:
control = 18294 edit 130 148 90 22
control = 18388 static 226 150 110 20
control = -1 static 10 178 110 20 Side overlap %:
control = 18295 edit 130 176 90 22
control = 18389 static 226 178 110 20
control = 18242 picture 340 176 20 20
control = -1 static 10 206 110 20 Sparse spacing:
control = 18292 edit 130 204 90 22
control = 18392 static 226 206 40 20
control = -1 static 10 234 110 20 Angle:
control = 18296 edit 130 232 90 22
control = -1 static 10 262 110 20 Angle per layer:
control = 18297 edit 130 260 90 22
control = -1 static 10 290 110 20 Minimum fill length:
control = 18298 edit 130 288 90 22
control = 18147 static 226 290 40 20
control = 18273 checkbox 280 232 120 20 Inside out
control = 32776 checkbox 280 256 120 20 Same direction
control = 32777 radiogroup 280 280 110 20 Clockwise
control = 32778 radio 400 280 110 20 Counter-clockwise
control = 18316 picture 380 10 130 130

# The thin-wall passes page: the operation library's thin-wall section and overlaps, then the minimum pass
# length. The close-passes box is routed but bound to no parameter.
[dialog 19502]
caption = Thin walls
rect = 0 0 520 420
control = 18278 checkbox 10 10 160 20 Thin-wall passes
control = 18284 checkbox 10 34 160 20 Calculate automatically
control = 18285 checkbox 10 58 160 20 Equal to bead width
control = -1 static 10 86 110 20 Wall thickness:
control = 18401 edit 130 84 90 22
control = 18425 static 226 86 40 20
control = -1 static 10 114 110 20 Single pass width:
control = 18280 edit 130 112 90 22
control = 18383 static 226 114 40 20
control = -1 static 10 142 110 20 Wall deviation:
control = 18281 edit 130 140 90 22
control = 18384 static 226 142 40 20
control = -1 static 10 170 110 20 Stitch distance:
control = 18282 edit 130 168 90 22
control = 18385 static 226 170 40 20
control = -1 static 10 198 110 20 Intersection distance:
control = 18283 edit 130 196 90 22
control = 18386 static 226 198 40 20
control = 18388 edit 130 224 90 22
control = 18387 static 226 226 40 20
control = -1 static 10 254 110 20 Extension:
control = 18389 edit 130 252 90 22
control = 18390 static 226 254 40 20
control = 18463 checkbox 10 280 160 20 Zig-zag
control = -1 static 10 308 110 20 Overlap %:
control = 18260 edit 130 306 90 22
control = -1 static 10 336 110 20 Start/stop overlap %:
control = 18275 edit 130 334 90 22
control = -1 static 10 364 110 20 Minimum pass length:
control = 19520 edit 130 362 90 22
control = 19521 static 226 364 40 20
control = 19522 checkbox 280 362 160 20 Close passes
control = 18316 picture 380 10 130 130

# The fill settings dialog: the operation library's fillet and bridge speed, then the large-format settings.
[dialog 19503]
caption = Fill settings
rect = 0 0 560 420
control = 19545 static 10 10 400 40
control = -1 static 10 60 150 20 Fillet radius %:
control = 18341 edit 170 58 90 22
control = 18306 checkbox 10 86 250 20 Bridges at the passes' travel speed
control = -1 static 10 112 150 20 Bridge travel speed:
control = 18305 edit 170 110 90 22
control = 18135 static 266 112 60 20
control = -1 static 10 140 150 20 Corner output reduction %:
control = 19530 edit 170 138 90 22
control = -1 static 10 168 150 20 Fill line extension:
control = 19531 edit 170 166 90 22
control = 19532 static 266 168 40 20
control = -1 static 10 196 150 20 Fill line matching limit:
control = 19533 edit 170 194 90 22
control = 19534 static 266 196 40 20
control = 19535 checkbox 10 222 250 20 Fill turns outside the boundary
control = 19544 checkbox 10 246 250 20 Center fill passes
control = -1 static 10 274 150 20 Fill step tolerance:
control = 19536 edit 170 272 90 22
control = 19537 static 266 274 40 20
control = -1 static 10 302 150 20 Fill angle tolerance:
control = 19538 edit 170 300 90 22
control = 19539 static 266 302 40 20 deg
control = -1 static 10 330 150 20 Maximum end overlap:
control = 19540 edit 170 328 90 22
control = 19541 static 266 330 40 20
control = -1 static 10 358 150 20 Maximum side overlap:
control = 19542 edit 170 356 90 22
control = 19543 static 266 358 40 20
control = 18316 picture 420 10 130 130
control = 1 button 360 386 90 26 OK
control = 2 button 460 386 90 26 Cancel

# The surface-outline pages: their pictures and templates.
[pictures]
19680
19681
19682
19683

# Surface-outline geometry: the surfaces and their tessellation, containment chains, Z limits (whole part,
# relative to the part origin), the toolpath start and the STL settings.
[dialog 19600]
caption = Geometry
rect = 0 0 560 420
control = -1 static 10 12 110 20 Surfaces:
control = 18319 static 130 12 40 20
control = 18318 button 176 10 30 22
control = 18321 button 210 10 30 22
control = 18320 button 244 10 30 22
control = -1 static 10 42 110 20 Tessellation:
control = 18415 edit 130 40 90 22
control = 18416 static 226 42 40 20
control = -1 static 10 72 110 20 Containment:
control = 18419 static 130 72 40 20
control = 18417 button 176 70 30 22
control = 18418 button 210 70 30 22
control = -1 static 10 102 110 20 Upper Z:
control = 18343 edit 130 100 90 22
control = 18212 static 226 102 40 20
control = -1 static 10 130 110 20 Lower Z:
control = 18344 edit 130 128 90 22
control = 18213 static 226 130 40 20
control = 18345 picture 270 100 40 40
control = 18420 checkbox 10 158 200 20 Slice the whole part
control = 19421 checkbox 10 182 200 20 Relative to the part origin
control = -1 static 10 214 110 20 Start lines:
control = 19050 static 130 214 40 20
control = 19051 button 176 212 30 22
control = 19052 button 210 212 30 22
control = -1 static 10 244 110 20 Start points:
control = 19053 static 130 244 40 20
control = 19054 button 176 242 30 22
control = 19055 button 210 242 30 22
control = -1 static 10 274 110 20 Seam offset:
control = 19056 edit 130 272 90 22
control = 19057 checkbox 10 302 200 20 Limit the leader seek
control = 19058 edit 130 326 90 22
control = 19059 static 226 328 40 20
control = 19610 button 10 370 150 26 STL settings...
control = 18316 picture 420 10 130 130

# Surface-outline passes: the outline passes with their direction, then the bridges between linked passes,
# the minimum pass length and closed passes.
[dialog 19601]
caption = Passes
rect = 0 0 600 460
control = 18254 radiogroup 10 10 90 20 Left
control = 18255 radio 104 10 90 20 Right
control = 18631 radiogroup 10 36 90 20 Center
control = 18632 radio 104 36 90 20 Edge
control = -1 static 10 64 110 20 Initial offset:
control = 18628 edit 130 62 90 22
control = 18629 static 226 64 40 20
control = 18630 picture 270 36 40 40
control = -1 static 10 94 110 20 Passes:
control = 18259 edit 130 92 90 22
control = -1 static 10 122 110 20 Overlap (%):
control = 18260 edit 130 120 90 22
control = 18373 static 226 122 160 20
control = -1 static 10 150 110 20 Start/stop (%):
control = 18275 edit 130 148 90 22
control = 18462 checkbox 10 178 200 20 Alternate passes
control = 18463 checkbox 10 202 200 20 Link passes
control = 18464 radiogroup 10 228 100 20 Clockwise
control = 18465 radio 114 228 140 20 Counter-clockwise
control = 19621 static 10 260 110 20 Bridge radius (%):
control = 19620 edit 130 258 90 22
control = 19623 static 10 288 110 20 Bridge extension:
control = 19622 edit 130 286 90 22
control = -1 static 10 316 110 20 Corner reduction (%):
control = 19624 edit 130 314 90 22
control = 19625 checkbox 10 344 240 20 Bridge speed equals pass speed
control = -1 static 10 372 110 20 Bridge speed:
control = 19626 edit 130 370 90 22
control = 19627 static 226 372 60 20
control = -1 static 10 400 110 20 Minimum pass:
control = 19628 edit 130 398 90 22
control = 19629 static 226 400 40 20
control = 19630 checkbox 10 428 200 20 Close passes
control = 18316 picture 460 10 130 130

# Surface-outline process: top and raft layers, melt reduction, pull-back and corner starts.
[dialog 19602]
caption = Process
rect = 0 0 560 460
control = -1 static 10 12 110 20 Top layers:
control = 19642 edit 130 10 90 22
control = -1 static 10 40 110 20 Raft layers:
control = 19643 edit 130 38 90 22
control = -1 static 10 68 110 20 Melt reduction:
control = 19640 combo 130 66 200 22
control = 19641 edit 340 66 60 22
control = 19020 checkbox 10 100 200 20 Pull back pass ends
control = 19021 checkbox 30 124 200 20 Add pull-back code
control = 19022 checkbox 30 148 200 20 Use suppression volumes
control = 19023 checkbox 30 172 200 20 Avoid existing beads
control = -1 static 10 200 110 20 Extension:
control = 19024 edit 130 198 90 22
control = 19025 edit 226 198 90 22
control = 19026 static 322 200 40 20
control = -1 static 10 228 110 20 Length:
control = 19027 edit 130 226 90 22
control = 19028 edit 226 226 90 22
control = 19029 static 322 228 40 20
control = 19031 static 10 256 110 20 Angle:
control = 19030 edit 130 254 90 22
control = -1 static 10 286 110 20 Suppression:
control = 19032 static 130 286 40 20
control = 19033 button 176 284 30 22
control = 19034 button 210 284 30 22
control = 18340 checkbox 10 318 200 20 Avoid corner starts

# Surface-outline toolpath: the common toolpath controls, then the alternate-layer reversal and the initial
# height.
[dialog 19603]
caption = Toolpath
rect = 0 0 520 420
control = -1 static 10 12 110 20 Build plane:
control = 273 combo 130 10 160 22
control = 18181 static 296 12 60 20
control = -1 static 10 42 110 20 Layer height:
control = 18378 edit 130 40 90 22
control = 18379 static 226 42 40 20
control = -1 static 10 70 110 20 CTW distance:
control = 18270 edit 130 68 90 22
control = 18268 static 226 70 40 20
control = -1 static 10 98 110 20 Chord tolerance:
control = 18456 edit 130 96 90 22
control = 18457 static 226 98 40 20
control = -1 static 10 126 110 20 Clearance height:
control = 18271 edit 130 124 90 22
control = 18272 static 226 126 40 20
control = -1 static 10 154 110 20 Approach length:
control = 18469 edit 130 152 90 22
control = 18470 static 226 154 40 20
control = 18686 radiogroup 10 182 110 20 Incremental
control = 18687 radio 130 182 110 20 Absolute
control = -1 static 10 210 110 20 Retract:
control = 274 combo 130 208 200 22
control = -1 static 10 240 110 20 Comment:
control = 18618 edit 130 238 250 22
control = 18731 button 10 272 120 26 Misc values...
control = 19650 checkbox 10 306 240 20 Reverse alternating layers
control = -1 static 10 336 110 20 Initial Z height:
control = 19651 edit 130 334 90 22
control = 19652 static 226 336 40 20
control = 18316 picture 380 10 130 130

# The planar-slice geometry, process and toolpath pages: their texts, pictures and templates.
[strings]
700 = Select the solids, surfaces or meshes whose slices cut the boundary passes open.
701 = The height of the first rapid move to the part.
702 = Only the outer contour of each slice is printed.
703 = The slices of all bodies are joined before stock is added.
704 = About the toolpath settings
705 = Retracts are made on every rapid move of a large-format planar slice.
706 = Retracts on every rapid move.
[pictures]
19761
19762
19763

# The geometry page: the sliced geometry, containment chains and Z limits of the operation library's page,
# the toolpath start, the exclusion geometry and the STL settings.
[dialog 19700]
caption = Geometry
rect = 0 0 560 420
control = -1 static 10 12 110 20 Geometry:
control = 18319 static 130 12 40 20
control = 18318 button 172 10 30 22
control = 18321 button 204 10 30 22
control = 18320 button 236 10 60 22 Show
control = -1 static 10 42 110 20 Tessellation:
control = 18415 edit 130 40 90 22
control = 18416 static 226 42 40 20
control = -1 static 10 72 110 20 Containment:
control = 18419 static 130 72 40 20
control = 18417 button 172 70 30 22
control = 18418 button 204 70 30 22
control = -1 static 10 102 110 20 Upper Z:
control = 18343 edit 130 100 90 22
control = 18212 static 226 102 40 20
control = -1 static 10 130 110 20 Lower Z:
control = 18344 edit 130 128 90 22
control = 18213 static 226 130 40 20
control = 18345 picture 270 100 40 40
control = 18420 checkbox 10 158 200 20 Slice the whole part
control = 19421 checkbox 10 182 200 20 Relative to the part origin
control = -1 static 10 212 110 20 Exclusion:
control = 19710 static 130 212 40 20
control = 19712 button 172 210 30 22
control = 19713 button 204 210 30 22
control = 19714 button 236 210 60 22 Show
control = 19711 static 300 212 40 20
control = -1 static 10 242 110 20 Start lines:
control = 19050 static 130 242 40 20
control = 19051 button 172 240 30 22
control = 19052 button 204 240 30 22
control = -1 static 10 272 110 20 Start points:
control = 19053 static 130 272 40 20
control = 19054 button 172 270 30 22
control = 19055 button 204 270 30 22
control = -1 static 10 302 110 20 Seam offset:
control = 19056 edit 130 300 90 22
control = 19057 checkbox 10 330 200 20 Limit the leader seek
control = 19058 edit 130 354 90 22
control = 19059 static 226 356 40 20
control = 19715 button 10 386 120 26 STL settings...
control = 18316 picture 420 10 130 130

# The process page: stock on top, top layers and melt reduction, then the raft, void, corner-start and
# pull-back sections.
[dialog 19701]
caption = Process
rect = 0 0 600 520
control = 19720 radiogroup 10 10 180 20 Expand layers, add layers
control = 19721 radio 10 32 180 20 Expand layers only
control = 19722 radio 10 54 180 20 Add layers only
control = -1 static 10 84 110 20 Top layers:
control = 19723 edit 130 82 90 22
control = -1 static 10 114 110 20 Melt reduction:
control = 19725 combo 130 112 160 22
control = 19726 edit 296 112 60 22
control = -1 static 10 144 110 20 Raft layers:
control = 19040 edit 130 142 90 22
control = 18024 checkbox 10 174 160 20 Detect voids
control = 18309 checkbox 10 198 160 20 Long narrow voids
control = 18308 edit 130 222 90 22
control = 18201 static 226 224 40 20
control = 18310 edit 130 250 90 22
control = 18202 static 226 252 40 20
control = 18311 edit 130 278 90 22
control = 18344 static 226 280 120 20
control = 18312 edit 130 306 90 22
control = 18345 static 226 308 120 20
control = 18204 static 130 334 120 20
control = 18340 checkbox 10 362 200 20 Avoid corner starts
control = 19020 checkbox 320 174 160 20 Pull back
control = 19021 checkbox 320 198 160 20 Pull-back code
control = 19022 checkbox 320 222 160 20 Suppression volumes
control = 19023 checkbox 320 246 160 20 Avoid existing beads
control = 19024 edit 320 270 80 22
control = 19025 edit 404 270 80 22
control = 19026 static 490 272 40 20
control = 19027 edit 320 298 80 22
control = 19028 edit 404 298 80 22
control = 19029 static 490 300 40 20
control = 19030 edit 320 326 80 22
control = 19031 static 404 328 80 20 Angle
control = 19032 static 320 356 40 20
control = 19033 button 362 354 30 22
control = 19034 button 394 354 30 22

# The toolpath page: the common toolpath controls (the retract rule is fixed, its drop-down takes no room),
# then the offsets, the order of boundary and fill, the
# stock settings, the initial Z height and the information button.
[dialog 19702]
caption = Toolpath
rect = 0 0 620 420
control = -1 static 10 12 110 20 Build plane:
control = 273 combo 130 10 160 22
control = 18181 static 296 12 60 20
control = -1 static 10 42 110 20 Layer height:
control = 18378 edit 130 40 90 22
control = 18379 static 226 42 40 20
control = -1 static 10 70 110 20 CTW distance:
control = 18270 edit 130 68 90 22
control = 18268 static 226 70 40 20
control = -1 static 10 98 110 20 Chord tolerance:
control = 18456 edit 130 96 90 22
control = 18457 static 226 98 40 20
control = -1 static 10 126 110 20 Clearance height:
control = 18271 edit 130 124 90 22
control = 18272 static 226 126 40 20
control = 18469 edit 130 152 90 22
control = 18470 static 226 154 40 20
control = 18686 radiogroup 10 182 110 20 Incremental
control = 18687 radio 130 182 110 20 Absolute
control = 274 combo 0 0 0 0
control = -1 static 10 240 110 20 Comment:
control = 18618 edit 130 238 250 22
control = 18731 button 10 272 120 26 Misc values...
control = -1 static 300 42 110 20 Outer offset:
control = 19730 edit 410 40 90 22
control = 19731 static 506 42 40 20
control = -1 static 300 70 110 20 Inner offset:
control = 19732 edit 410 68 90 22
control = 19733 static 506 70 40 20
control = 19734 radiogroup 300 98 140 20 Boundary first
control = 19735 radio 300 120 140 20 Fill first
control = 19736 checkbox 300 148 200 20 Union for stock
control = 19737 checkbox 300 172 200 20 Ignore inner contours
control = 19738 radiogroup 300 196 140 20 Stock offset each layer
control = 19739 radio 300 218 140 20 Delay the stock offset
control = -1 static 300 248 110 20 Initial Z height:
control = 19740 edit 410 246 90 22
control = 19741 static 506 248 40 20
control = 19742 button 300 276 30 26 ?
control = 19743 static 10 310 400 20
control = 18316 picture 480 290 130 120
