# The toolpath editor's dialogs, texts and bitmaps.
[strings]
1 = Toolpath Editor
2 = mm
3 = in
4 = The toolpath of this operation is out of date. Regenerate it before editing.
5 = Select one additive operation in the operation manager to edit its toolpath.
6 = Toolpath Editor
7 = mm/min
8 = in/min
11 = Pick the first corner of the limit box
12 = Pick the second corner of the limit box
13 = Layer
14 = Moves
16 = Pick the moves to select
17 = Editing the toolpath
18 = Insert moves at picked points
19 = Translate the selected moves
20 = Delete the selected moves
21 = Undo
22 = Redo
23 = Clear the selection
24 = Select all moves
25 = Pick a point for the new move
26 = Pick moves in the graphics
27 = The two corners must differ on at least two axes.
28 = Pick the point to move from
29 = Pick the point to move to
30 = The point lies outside the limit box.
32 = The selected moves have different process parameters. Show those of the last selected move and apply them to all?
39 = Process parameters
41 = The toolpath of this operation could not be read completely. The editor does not open on it.

[bitmaps]
107
108
109
110
111
112
113
114
115
116
117

[dialog 29000]
caption = Display
rect = 0 0 460 330
control = 1033 checkbox 8 8 160 20 Direction arrows
control = 1017 checkbox 8 32 160 20 Tool vectors
control = 1018 checkbox 8 56 160 20 Rapid moves
control = 1020 listview 180 8 270 140
control = 1015 checkbox 8 160 160 20 Limit box
control = 1002 button 180 158 80 24 Pick
control = -1 static 8 192 60 20 Minimum
control = 1007 edit 80 190 110 22
control = 1009 edit 200 190 110 22
control = 1008 edit 320 190 110 22
control = -1 static 8 222 60 20 Maximum
control = 1010 edit 80 220 110 22
control = 1011 edit 200 220 110 22
control = 1012 edit 320 220 110 22
control = 9 button 200 290 80 24 Help
control = 1 button 290 290 80 24 OK
control = 2 button 375 290 80 24 Cancel

[dialog 29001]
caption = Toolpath
rect = 0 0 460 360
control = 18054 button 8 8 40 30
control = 1003 button 52 8 40 30
control = 1002 button 96 8 40 30
control = 18051 button 140 8 40 30
control = 18052 button 184 8 40 30
control = 1017 checkbox 228 14 80 20 Before
control = 18049 button 312 8 40 30
control = 18046 button 356 8 40 30
control = 18047 button 400 8 40 30
control = 1037 button 8 48 90 24 Dwell
control = 1038 button 102 46 40 30
control = 1039 edit 150 48 100 22
control = 1018 static 260 50 80 20 (0)
control = 1019 checkbox 8 90 40 20 X
control = 1025 edit 50 90 100 22
control = 1020 checkbox 8 116 40 20 Y
control = 1026 edit 50 116 100 22
control = 1021 checkbox 8 142 40 20 Z
control = 1027 edit 50 142 100 22
control = 1023 checkbox 200 90 40 20 I
control = 1028 edit 242 90 100 22
control = 1024 checkbox 200 116 40 20 J
control = 1029 edit 242 116 100 22
control = 1022 checkbox 200 142 40 20 K
control = 1030 edit 242 142 100 22
control = 1043 static 8 180 120 20 Position
control = 1044 static 200 180 120 20 Tool vector
control = 1045 static 8 200 120 20
control = 1046 static 200 200 120 20
control = 9 button 200 320 80 24 Help
control = 1 button 290 320 80 24 OK
control = 2 button 375 320 80 24 Cancel

[dialog 18005]
caption = Laser
rect = 0 0 460 360
control = -1 static 8 8 120 20 Feed rate
control = 18036 edit 140 8 100 22
control = 18038 static 250 10 80 20
control = -1 static 8 36 120 20 Value 1
control = 18042 edit 140 36 100 22
control = 18027 static 250 38 80 20
control = -1 static 8 62 120 20 Value 2
control = 18041 edit 140 62 100 22
control = 18371 static 250 64 80 20
control = -1 static 8 88 120 20 Level
control = 18250 combo 140 88 100 22
control = -1 static 8 114 120 20 Value 3
control = 18022 edit 140 114 100 22
control = -1 static 8 140 120 20 Value 4
control = 18025 edit 140 140 100 22
control = -1 static 8 166 120 20 Value 5
control = 18162 edit 140 166 100 22
control = -1 static 8 192 120 20 Value 6
control = 18256 edit 140 192 100 22
control = -1 static 8 218 120 20 Value 7
control = 18257 edit 140 218 100 22
control = -1 static 8 244 120 20 Value 8
control = 18259 edit 140 244 100 22
control = -1 static 8 270 120 20 Count
control = 18232 edit 140 270 100 22
control = 9 button 200 320 80 24 Help
control = 1 button 290 320 80 24 OK
control = 2 button 375 320 80 24 Cancel

[dialog 18503]
caption = Large format
rect = 0 0 460 200
control = -1 static 8 8 120 20 Feed rate
control = 18036 edit 140 8 100 22
control = 18038 static 250 10 80 20
control = -1 static 8 36 120 20 Value
control = 18506 static 140 36 100 20
control = -1 static 8 62 120 20 Strategy
control = 18507 static 140 62 100 20
control = 9 button 200 160 80 24 Help
control = 1 button 290 160 80 24 OK
control = 2 button 375 160 80 24 Cancel

[dialog 18515]
caption = Wire arc
rect = 0 0 460 260
control = -1 static 8 8 120 20 Feed rate
control = 18036 edit 140 8 100 22
control = 18038 static 250 10 80 20
control = -1 static 8 36 120 20 Value 2
control = 18230 edit 140 36 100 22
control = 18233 static 250 38 80 20
control = -1 static 8 62 120 20 Value 1
control = 18228 edit 140 62 100 22
control = 18447 static 250 64 80 20
control = -1 static 8 88 120 20 Value 3
control = 18028 edit 140 88 100 22
control = -1 static 8 114 120 20 Value 4
control = 18449 edit 140 114 100 22
control = -1 static 8 140 120 20 Count
control = 18232 edit 140 140 100 22
control = 9 button 200 220 80 24 Help
control = 1 button 290 220 80 24 OK
control = 2 button 375 220 80 24 Cancel
