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
