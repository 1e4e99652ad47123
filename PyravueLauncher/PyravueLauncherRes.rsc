# The simulator launcher's dialog and texts.
[strings]
4 = Select the substrate entities
5 = No substrate entities are selected.

[bitmaps]
6
7

[dialog 4]
caption = Thermal Simulation
rect = 100 100 420 230
sysmenu = yes
control = -1 static 12 14 150 20 Preheat temperature:
control = 1001 edit 170 12 90 22
control = -1 static 12 44 150 20 Interpass time:
control = 1000 edit 170 42 90 22
control = -1 static 12 84 150 20 Substrate:
control = 1004 button 170 80 40 30
control = 1005 button 215 80 40 30
control = 1006 button 260 80 60 30 Show
control = 1007 static 330 86 60 20 0
control = -1 static 12 124 150 20 Material:
control = 1008 combo 170 120 90 22
control = 9 button 140 180 80 30 Help
control = 1 button 230 180 80 30 OK
control = 2 button 320 180 80 30 Cancel
