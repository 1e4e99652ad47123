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
