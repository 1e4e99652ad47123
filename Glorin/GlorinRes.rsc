# The part model add-in's dialogs and texts.
[strings]
5 = Operation
7 = The selected operations hold no bead information: regenerate them with this version and build the part model again.
8 = Storing the part model mesh...
10 = Reading the operation's toolpath...
11 = Building the part model...
57 = The temporary folder could not be created: the part model options were not saved.
80 = There is no additive operation to build a part model from.
92 = Part model
93 = Part model preview: press the space bar to continue
178 = An operation's toolpath is out of date: regenerate it and build the part model again.
195 = Part model
196 = No operation is selected. Build the part model from all additive operations?
222 = Building the part model
225 = Part model mesh written
227 = Generating the part model
228 = Sizing the part model
238 = Saving the part model
239 = Storing the part model as an operation...
254 = Generating the part model meshes...
256 = The height range lies wholly outside the toolpath's heights: no part model was built.
257 = A part model mesh could not be stored in the host.
258 = The stored part model mesh could not be read back.
259 = The height range is not a number (a damaged session file?): no part model was built. Enter the range again in the options.
260 = No bead path of two moves or more lies in the operations (or within the height range): no part model was built.
303 = Layer
304 = The start level lies above the end level.
306 = Default device
308 = The engine build to run
309 = The device the engine runs on

[dialog 18055]
caption = Part Model Options
rect = 100 100 440 420
control = -1 static 10 10 80 20 Level:
control = 18158 edit 100 10 80 22
control = 18156 button 190 10 60 22 Level...
control = -1 static 10 40 80 20 Colour:
control = 18159 edit 100 40 80 22
control = 18160 button 190 40 22 22
control = 18157 button 220 40 60 22 Colour...
control = 18191 static 10 70 80 20 Coarse
control = 18189 slider 100 70 180 22
control = 18192 static 290 70 60 20 Smooth
control = 18225 checkbox 10 100 200 20 One mesh per layer
control = 18221 checkbox 10 125 200 20 Each layer on its own level
control = 18222 checkbox 10 150 200 20 Height range
control = 18223 static 10 175 60 20 Low:
control = 18054 edit 70 175 80 22
control = 18224 static 160 175 60 20 High:
control = 18053 edit 220 175 80 22
control = 1001 checkbox 10 205 200 20 Simplify paths
control = 1002 edit 220 205 80 22
control = 1004 checkbox 10 235 200 20 Distance-field engine
control = 1024 static 10 260 80 20 Build:
control = 1022 combo 100 260 180 22
control = 1026 combo 100 290 180 22
control = 9 button 100 370 80 30 Help
control = 1 button 190 370 80 30 OK
control = 2 button 280 370 80 30 Cancel

[dialog 18507]
caption = Part Model
rect = 100 100 360 200
control = 18164 static 10 10 200 20 Mesh
control = 18154 checkbox 10 35 200 20 Keep the mesh
control = 18155 checkbox 10 60 200 20 Keep as an operation
control = 18165 static 10 90 80 20 Name:
control = 18162 edit 100 90 200 22
control = 1 button 100 150 80 30 OK
control = 2 button 190 150 80 30 Cancel

[dialog 18508]
caption = Layer Viewer
rect = 100 100 360 460
control = -1 static 10 10 80 20 Start level:
control = 18003 edit 100 10 80 22
control = -1 static 10 40 80 20 End level:
control = 18011 edit 100 40 80 22
control = 18010 listview 10 70 330 260
control = 18014 checkbox 10 340 150 20 All layers
control = 18015 checkbox 170 340 170 20 Restore visible levels
control = 18166 checkbox 10 365 150 20 Keep the meshes
control = 9 button 80 410 80 30 Help
control = 1 button 170 410 80 30 OK
control = 2 button 260 410 80 30 Cancel

[dialog 18509]
caption = Distance Field Statistics
rect = 50 50 1000 600
control = 1013 static 10 10 440 500
control = 1016 button 470 10 80 26 Render
control = 1019 static 560 14 200 20
control = -1 static 470 44 80 20 Height:
control = 1027 edit 560 44 120 22
control = -1 static 690 44 80 20 Half size:
control = 1002 edit 770 44 120 22
control = 1020 static 470 76 300 300
control = 9 button 640 550 80 30 Help
control = 1 button 730 550 80 30 OK
control = 2 button 820 550 80 30 Cancel
