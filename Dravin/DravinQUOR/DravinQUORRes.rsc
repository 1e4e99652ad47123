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

# The captions of the three operation sheets.
[strings]
58 = Large-format planar slice parameters
197 = Large-format outline parameters
305 = Large-format surface outline parameters
