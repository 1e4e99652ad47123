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
