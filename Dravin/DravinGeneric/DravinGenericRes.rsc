# The operation library's resources: chain-set labels and the texts of its messages.
[strings]
50 = An additive operation needs an active machine group of a mill or router machine.
52 = Additive tool
71 = The operation's parameters could not be brought up to date; they are used as they were stored.
72 = The operation's parameters could not be read; the operation was not regenerated.
98 = Orvex chains
102 = Selecting the operation's geometry in the host.
104 = Selecting the operation's geometry.
117 = Creating the host operation.
118 = The machine group's tool library holds no tool of this process.
119 = Setting up the machine group.
122 = Selecting the operation's geometry.
127 = The new operation was saved.
179 = The operation was not completed. Keep it?
181 = Start line chains
197 = The toolpath carries no bead information (no toolpath-info comment before its process comments): its deposited volume and layers cannot be counted.
198 = Outline chains
208 = Only surfaces, solids and meshes can be operation geometry; other entities were left out.
211 = Select the surfaces, solids and meshes of the operation, then accept.
226 = A toolpath move has no feed rate: the last feed rate is used, else 750 mm/min.
227 = A toolpath move has no feed rate: the last feed rate is used, else 30 in/min.
229 = The spine guide chain could not be used: chain one open curve.
239 = Spine guide chains
270 = Select the one surface, solid or mesh of the operation.
286 = Additive operation
298 = No tool of this process was found; a new tool is made in the machine group.
300 = Chain the suppressant outlines and guides, two at a time.
301 = Suppressant chains
302 = Start points
303 = Some suppressant chains could not be used: each pair needs a closed outline and an open guide.
329 = Drive chains
900 = The operation's parameters could not be written; its previously stored parameters were kept.
901 = The operation's parameters do not fit in the operation; its previously stored parameters were kept.
# Regeneration: its warnings, progress texts and the spine-slice limits message.
58 = The toolpath engine found no geometry to work on.
81 = The toolpath could not be written to the operation.
217 = Writing the toolpath to the operation.
221 = The operation has no geometry selected: select its geometry and regenerate it.
282 = Minimum travel speed:
283 = Maximum travel speed:
284 = Minimum bead height:
288 = Maximum bead height:
289 = Boundary passes
290 = Other toolpaths
291 = Fill passes
292 = Void passes
293 = Ranges met by kind of toolpath:
330 = Some moves of the spine-sliced toolpath lie outside the controller's limits of bead height or travel speed.
18196 = Generating the toolpath. Press Escape to cancel.

[dialog 18558]
caption = Miscellaneous Values
rect = 100 100 560 420
control = 18129 checkbox 10 10 240 20 Use post values
control = 18619 static 10 40 260 20 Integers
control = 18130 static 290 40 260 20 Reals
control = 18105 static 10 66 160 22 Integer 1
control = 18055 edit 175 66 95 22
control = 18106 static 10 94 160 22 Integer 2
control = 18057 edit 175 94 95 22
control = 18107 static 10 122 160 22 Integer 3
control = 18056 edit 175 122 95 22
control = 18108 static 10 150 160 22 Integer 4
control = 18054 edit 175 150 95 22
control = 18109 static 10 178 160 22 Integer 5
control = 18059 edit 175 178 95 22
control = 18110 static 10 206 160 22 Integer 6
control = 18060 edit 175 206 95 22
control = 18111 static 10 234 160 22 Integer 7
control = 18061 edit 175 234 95 22
control = 18112 static 10 262 160 22 Integer 8
control = 18062 edit 175 262 95 22
control = 18113 static 10 290 160 22 Integer 9
control = 18063 edit 175 290 95 22
control = 18114 static 10 318 160 22 Integer 10
control = 18064 edit 175 318 95 22
control = 18115 static 290 66 160 22 Real 1
control = 18065 edit 455 66 95 22
control = 18116 static 290 94 160 22 Real 2
control = 18068 edit 455 94 95 22
control = 18117 static 290 122 160 22 Real 3
control = 18067 edit 455 122 95 22
control = 18118 static 290 150 160 22 Real 4
control = 18066 edit 455 150 95 22
control = 18119 static 290 178 160 22 Real 5
control = 18069 edit 455 178 95 22
control = 18120 static 290 206 160 22 Real 6
control = 18070 edit 455 206 95 22
control = 18121 static 290 234 160 22 Real 7
control = 18071 edit 455 234 95 22
control = 18122 static 290 262 160 22 Real 8
control = 18072 edit 455 262 95 22
control = 18123 static 290 290 160 22 Real 9
control = 18073 edit 455 290 95 22
control = 18124 static 290 318 160 22 Real 10
control = 18074 edit 455 318 95 22
control = 18128 button 10 356 160 26 Post defaults
control = 18023 button 180 356 160 26 Operation values
control = 1 button 380 390 80 26 OK
control = 2 button 470 390 80 26 Cancel

# The parameter sections: units of lengths, the axes of rotation in the order of the axis drop-down, the
# explanatory pictures and the selection buttons' bitmaps.
[strings]
74 = mm
75 = in
320 = Negative X axis
321 = X axis
322 = Y axis
323 = Negative Y axis
324 = Z axis
325 = Negative Z axis
[pictures]
# Z limits and rotary limits
18084
18138
18146
18149
18150
18151
18235
18237
18238
18242
# tessellation tolerance, drive geometry, seam offset
18024
18177
18229
[bitmaps]
18063
18065

# The tool-axis dialogs, children of the axis-control page.
[strings]
18751 = Plane
18752 = Line
18753 = Arc
18754 = Select a line for the tool axis
18755 = Select an arc for the tool axis
[pictures]
18016
18017
18018
18024
18756
18757
[dialog 18273]
rect = 0 0 360 260
control = 18740 combo 10 10 200 22
control = 18741 radiogroup 10 40 160 20 About X (A)
control = 18742 radio 180 40 160 20 About Y (B)
control = 18743 edit 10 70 100 22
control = 18744 edit 120 70 100 22
control = 18745 edit 230 70 100 22
control = 18746 edit 10 100 100 22
control = 18747 edit 120 100 100 22
control = 18748 edit 230 100 100 22
control = 18749 combo 10 130 200 22
control = 18750 button 220 130 110 22 Select
[dialog 18758]
rect = 0 0 360 220
control = 18619 edit 150 10 100 22
control = 18627 edit 150 40 100 22
control = 18760 static 10 70 130 22 Angle increment
control = 18053 edit 150 70 100 22
control = 18761 static 260 70 60 22 deg
control = 18762 static 10 95 300 20 Fanning
control = 18759 static 10 120 130 22 Variable-tilt passes
control = 18464 edit 150 120 100 22
control = 18228 checkbox 10 150 200 20 Variable tilt
control = 18537 checkbox 10 180 200 20 Apply limits

[dialog 18508]
caption = Orvex
rect = 0 0 305 54
control = 18196 static 8 4 289 14
control = 18193 progress 8 20 289 12
control = 18195 static 8 36 289 14

# The operation list: its column headings.
[strings]
195 = ID
196 = Operation

# The controller page: the units of the travel speed and its picture.
[strings]
63 = in/min
64 = mm/min
[pictures]
18021

# The operation manager's geometry dialog.
[dialog 18501]
caption = Operation geometry
rect = 0 0 280 150
control = -1 static 10 10 120 20 Geometry
control = 18319 static 130 10 40 20
control = 18318 button 175 10 30 22
control = 18321 button 210 10 30 22
control = 18320 button 175 40 65 22 Show
control = -1 static 10 74 120 20 Containment chains
control = 18419 static 130 74 40 20
control = 18417 button 175 74 30 22
control = 18418 button 210 74 30 22
control = 1 button 100 116 80 26 OK
control = 2 button 190 116 80 26 Cancel

# The five-axis page and the five-axis limits page.
[pictures]
18281
18282
18283
18284
[dialog 18008]
caption = Five-axis
rect = 0 0 420 300
control = -1 static 10 10 130 22 Lead/lag angle
control = 18619 edit 150 10 100 22
control = -1 static 10 40 130 22 Side tilt angle
control = 18627 edit 150 40 100 22
control = -1 static 10 70 130 22 Angle increment
control = 18053 edit 150 70 100 22
control = 18551 static 10 100 130 22 Variable-tilt passes
control = 18464 edit 150 100 100 22
control = 18228 checkbox 10 130 200 20 Variable tilt
control = 18316 picture 270 10 140 140
[dialog 18277]
caption = Limits
rect = 0 0 420 300
control = 18537 checkbox 10 10 120 20 XZ plane
control = 18541 edit 140 10 80 22
control = 18542 edit 230 10 80 22
control = 18538 checkbox 10 40 120 20 YZ plane
control = 18543 edit 140 40 80 22
control = 18544 edit 230 40 80 22
control = 18539 checkbox 10 70 120 20 XY plane
control = 18545 edit 140 70 80 22
control = 18546 edit 230 70 80 22
control = 18540 checkbox 10 100 120 20 Cone
control = 18547 edit 140 100 80 22
control = 18548 edit 230 100 80 22
control = 18554 picture 10 140 120 120
control = 18317 picture 140 140 170 120

# The debug options page: a check box for each debug output, a colour swatch beside most.
[dialog 18559]
caption = Debug
rect = 0 0 640 520
control = 18460 checkbox 10 10 260 20 slicer 2|8|32
control = 18469 checkbox 10 34 260 20 slicer 1|4|16
control = 18470 checkbox 10 58 260 20 slicer 32
control = 18471 checkbox 10 82 260 20 slicer 16
control = 18472 checkbox 10 106 260 20 slicer 8
control = 18473 checkbox 10 130 260 20 slicer 4
control = 18528 checkbox 10 154 260 20 toolpathGeneration 2
control = 18462 checkbox 10 178 260 20 thinWall 1
control = 18465 checkbox 10 202 260 20 thinWall 2
control = 18463 checkbox 10 226 260 20 thinWall 4
control = 18464 checkbox 10 250 260 20 thinWall 8
control = 18522 checkbox 10 274 260 20 thinWall 16
control = 18466 checkbox 10 298 260 20 boundary 1
control = 18474 checkbox 10 322 260 20 boundary 2
control = 18475 checkbox 10 346 260 20 boundary 4
control = 18476 checkbox 10 370 260 20 boundary 8
control = 18477 checkbox 10 394 260 20 boundary 16
control = 18478 checkbox 10 418 260 20 boundary 32
control = 18520 checkbox 10 442 260 20 boundary 64
control = 18485 checkbox 10 466 260 20 fill 1
control = 18486 checkbox 10 490 260 20 fill 2
control = 18480 checkbox 330 10 260 20 fill 4
control = 18481 checkbox 330 34 260 20 fill 16
control = 18484 checkbox 330 58 260 20 fill 8
control = 18482 checkbox 330 82 260 20 fill 1024
control = 18483 checkbox 330 106 260 20 fill 32
control = 18487 checkbox 330 130 260 20 fill 128
control = 18489 checkbox 330 154 260 20 fill 64
control = 18490 checkbox 330 178 260 20 fill 256
control = 18488 checkbox 330 202 260 20 fill 512
control = 18511 checkbox 330 226 260 20 void 1
control = 18513 checkbox 330 250 260 20 void 2
control = 18515 checkbox 330 274 260 20 void 4
control = 18518 checkbox 330 298 260 20 void 8
control = 18467 checkbox 330 322 260 20 surfaceOutline 1
control = 18468 checkbox 330 346 260 20 toolpathInterface 1
control = 18479 checkbox 330 370 260 20 toolpathInterface 2
control = 18491 checkbox 330 394 260 20 toolpathInterface 4
control = 18555 checkbox 330 418 260 20 radial 1
control = 18556 checkbox 330 442 260 20 radial 2
control = 18519 checkbox 330 466 260 20 research 1
control = 18529 static 280 10 20 20
control = 18523 static 280 34 20 20
control = 18524 static 280 58 20 20
control = 18525 static 280 82 20 20
control = 18526 static 280 106 20 20
control = 18527 static 280 130 20 20
control = 18505 static 280 154 20 20
control = 18506 static 280 178 20 20
control = 18507 static 280 202 20 20
control = 18508 static 280 226 20 20
control = 18509 static 280 250 20 20
control = 18510 static 280 274 20 20
control = 18521 static 280 298 20 20
control = 18492 static 280 322 20 20
control = 18493 static 280 346 20 20
control = 18494 static 280 370 20 20
control = 18495 static 280 394 20 20
control = 18496 static 280 418 20 20
control = 18497 static 280 442 20 20
control = 18502 static 280 466 20 20
control = 18512 static 280 490 20 20
control = 18514 static 600 154 20 20
control = 18516 static 600 178 20 20
control = 18503 static 600 202 20 20
control = 18498 static 600 226 20 20
control = 18499 static 600 250 20 20
control = 18500 static 600 274 20 20
control = 18501 static 600 298 20 20
control = 18517 static 600 322 20 20
control = 18504 static 600 346 20 20

# The five-axis dialog with inner and outer values: its template and tooltips.
[strings]
259 = The lead (positive) or lag (negative) angle of the tool in the direction of travel, in degrees.
260 = The side tilt of the tool across the direction of travel, in degrees.
262 = The angle step by which the tool fans round corners, in degrees.
263 = The tooltips of the five-axis dialog could not be created.
[dialog 18564]
rect = 0 0 360 260
control = -1 static 150 0 100 20 Outer
control = -1 static 255 0 100 20 Inner
control = 18619 edit 150 20 100 22
control = 18556 edit 255 20 100 22
control = 18627 edit 150 50 100 22
control = 18557 edit 255 50 100 22
control = 18760 static 10 80 130 22 Angle increment
control = 18053 edit 150 80 100 22
control = 18558 edit 255 80 100 22
control = 18762 static 10 105 300 20 Fanning
control = 18759 static 10 130 130 22 Variable-tilt passes
control = 18464 edit 150 130 100 22
control = 18583 edit 255 130 100 22
control = 18228 checkbox 10 160 200 20 Variable tilt
control = 18537 checkbox 10 190 200 20 Apply limits

# The axis control page.
[strings]
44 = Five-axis
240 = Three-axis
[dialog 18271]
caption = Axis control
rect = 0 0 600 340
control = 32784 static 10 10 120 22 Output format
control = 18540 combo 140 10 200 22
control = 18536 static 10 40 360 260
control = 18316 picture 400 40 180 180
# The toolpath, geometry, boundary passes and section pages of the slicing operations: tooltips, the retract
# rules, the raft's start point prompt and the spiral warning.
[strings]
18 = The length of the approach at feed rate before each deposition; at most the clearance height.
80 = Retract at the end of the toolpath only
91 = Retract after each layer
92 = Retract after each section
93 = Retract after every pass
146 = Lay the boundary passes from the inside out.
178 = Run every boundary pass in the same direction.
180 = Order the boundary passes by depth.
212 = The upper limit lies below the lower one: the limits are not stored.
222 = How far the thin-wall passes are extended past their ends.
225 = Walls narrower than this are ignored; at most the bead width.
238 = The taper of the radial slices, in degrees from the axis.
243 = The thickest wall that counts as thin.
244 = The largest deviation of a thin wall from its centre line.
245 = The largest gap bridged when thin-wall passes are stitched together.
246 = The largest distance at which thin-wall passes are joined at intersections.
279 = Pick the starting location of the hatch raft
281 = The thickest wall filled by one pass.
285 = Work out the thin-wall thickness from the part.
327 = The spiral needs the boundary passes: the spiral is switched off.
[pictures]
# toolpath page
18031
18032
18040
18041
18042
18043
18044
18211
18214
18265
# thin walls
18133
18134
18135
18136
18137
18248
# voids
18161
18162
18164
18171
18172
18173
# rafts
18212
18224
18225
18226
18227
# geometry pages
18152
18153
18305
18306
# boundary passes
18026
18028
18029
18054
18200
18201
18202
18203

# The outline pages' pictures.
[pictures]
18189
18190
18191
18219
18220
18221
18222
18230
18231
18232
18250
18251
# The fill passes pages and the fill style dialogs: the drop-down's entries, the bridge speed units and the
# pictures of the styles, the fields and the spiral.
[strings]
15 = Spiral
59 = Zigzag
61 = One way
62 = Local zigzag
235 = Sparse zigzag
[pictures]
18021
18025
18026
18027
18028
18029
18036
18037
18044
18122
18125
18140
18141
18142
18143
18144
18145
18216
18267

# The voids page: the void section, the void passes' leads and the help picture.
[dialog 18518]
caption = Voids
rect = 0 0 420 300
control = 18024 checkbox 8 8 160 20 Detect voids
control = 18308 edit 8 34 70 22
control = 18201 static 82 34 40 22
control = 18309 checkbox 8 62 160 20 Detect long narrow voids
control = 18310 edit 8 88 70 22
control = 18202 static 82 88 40 22
control = 18311 edit 8 116 70 22
control = 18344 static 82 116 100 22
control = 18204 static 186 116 80 22
control = 18312 edit 8 144 70 22
control = 18345 static 82 144 100 22
control = 18276 edit 8 172 70 22
control = 18375 static 82 172 40 22
control = 18277 edit 8 200 70 22
control = 18376 static 82 200 40 22
control = 18316 picture 290 8 120 120

# The rafts page: the raft section with its offset and hatch raft sections, and the help picture.
[dialog 18556]
caption = Rafts
rect = 0 0 420 380
control = 18436 radiogroup 8 8 80 20 Hatch raft
control = 18437 radio 92 8 80 20 Offset raft
control = 18438 radio 176 8 80 20 No raft
control = 18439 edit 8 34 70 22
control = 18362 edit 8 62 70 22
control = 18363 edit 8 90 70 22
control = 18231 edit 8 118 70 22
control = 18444 static 82 118 40 22
control = 18395 edit 8 146 70 22
control = 18356 edit 8 174 70 22
control = 18354 checkbox 8 202 140 20 Trim
control = 18355 checkbox 8 226 140 20 Minimum patches
control = 18175 checkbox 8 250 140 20 User defined
control = 18440 edit 8 276 70 22
control = 18441 edit 8 304 70 22
control = 18445 static 82 304 40 22
control = 18442 edit 130 276 70 22
control = 18443 edit 130 304 70 22
control = 18153 button 204 290 30 26
control = 18316 picture 290 8 120 120
# The STL settings dialogs.
[strings]
17 = Mesh edges closer than this gap are joined when the STL is read.
[dialog 18194]
caption = STL Settings
rect = 100 100 360 160
control = 18540 static 10 10 150 22 Stitching gap
control = 18053 edit 165 10 100 22
control = 18504 static 275 10 60 22 mm
control = 18529 checkbox 10 45 300 20 Expect circles about Z
control = 1 button 170 110 80 26 OK
control = 2 button 260 110 80 26 Cancel
[dialog 18561]
caption = Radial Slice STL Settings
rect = 100 100 400 220
control = 18540 static 10 10 170 22 Stitching gap
control = 18053 edit 185 10 100 22
control = 18504 static 295 10 60 22 mm
control = 18541 static 10 40 170 22 Maximum edge length
control = 18421 edit 185 40 100 22
control = 18422 static 295 40 60 22 mm
control = 18542 static 10 70 170 22 Radial contour gap
control = 18423 edit 185 70 100 22
control = 18424 static 295 70 60 22 mm
control = 18523 checkbox 10 100 300 20 Close radial contours
control = 1 button 210 170 80 26 OK
control = 2 button 300 170 80 26 Cancel

# The strategy library, its chooser and the tool page.
[strings]
206 = The strategy was loaded into the operation.
207 = Load strategy
209 = The strategy could not be loaded: its template file cannot be read.
269 = The machine group already holds this tool; it was not imported again.
294 = Name
295 = Comment
296 = Choose a strategy
297 = Name the strategy
[dialog 18302]
caption = Strategies
rect = 100 100 420 330
control = 18602 listview 10 10 400 200
control = 18614 static 10 220 80 22 Name
control = 18609 edit 95 220 315 22
control = 3 button 10 280 80 26 Delete
control = 1 button 240 280 80 26 OK
control = 2 button 330 280 80 26 Cancel
[dialog 18051]
caption = Save Strategy Library
rect = 100 100 320 120
control = 18607 editcombo 10 10 300 22
control = 1 button 140 70 80 26 OK
control = 2 button 230 70 80 26 Cancel

# The tool list's number heading, the tool import dialog and the library's tool page.
[strings]
271 = Number
[dialog 18700]
caption = Tool library
rect = 100 100 460 330
control = 18701 listview 10 10 440 240
control = 18702 button 10 280 120 26 Tool library...
control = 1 button 280 280 80 26 OK
control = 2 button 370 280 80 26 Cancel
[dialog 18704]
caption = Tool
rect = 0 0 460 330
control = 18701 listview 10 10 440 240
control = 18703 static 10 260 300 22
control = 18702 button 330 260 120 26 Import...

# The large-format add-in's melt reduction choices and tips.
[strings]
4601 = No reduction
4602 = From pass 1
4603 = From pass 2
4604 = From pass 3
4605 = From pass 4
4606 = Share by which the output of overlapping passes is reduced, in percent
4610 = Lead out over a distance before the pass's own lead-out
4611 = Length of the initial lead-out
4612 = Force the lead-out tangential to the pass
4613 = Angle by which the lead-out direction is turned, in degrees
4614 = Ramp the lead-out up in Z
4615 = Length over which the lead-out ramps
4616 = Height the lead-out ramps up to
4617 = Lead out backwards along the last move
4618 = Length of the reversed lead-out


# The spine-slice and uniform-rotary pages: the spine's layer height, the kinds of rotary passes, their side,
# direction and strategy, the contour offset and the axes of rotation.
[pictures]
18304
18239
18240
18241
18307
18308
18258
18259
18269
18270
18236
18158
18157
18154
18288
18289
18290
18291
18292
18293
18174

# The exact-overlap pages' pictures: the pass direction and the per-layer order and offset switches.
[pictures]
18294
18295
18249
18252
18309
18310

# The categories of the large-format sheets' navigation trees.
[strings]
4 = Outline passes
99 = Fill
100 = Boundary
101 = Toolpath parameters
242 = Thin walls

# The large-format fill page's entries, listed with the library's fill styles.
[strings]
505 = Local constant overlap
506 = Variable bead zigzag regions
