# The print information add-in's dialogs and texts.
[strings]
2 = kg
3 = lbs.
4 = g
5 = oz
13 = mm
14 = in
16 = Density
17 = Name
19 = A line of the materials file is not usable and was skipped.

[dialog 101]
caption = Materials
rect = 100 100 420 420
control = 1008 static 10 10 400 20
control = 1007 listview 10 35 400 250
control = -1 static 10 295 80 20 Density:
control = 1009 edit 100 295 100 22
control = -1 static 10 325 80 20 Name:
control = 1010 edit 100 325 300 22
control = 1012 button 10 360 80 26 Add
control = 1011 button 100 360 80 26 Change
control = 1013 button 190 360 80 26 Delete
control = 1 button 240 390 80 26 OK
control = 2 button 330 390 80 26 Cancel

[dialog 29000]
caption = Print Information
rect = 100 100 480 420
control = 18013 listview 10 10 460 200
control = -1 static 10 220 80 20 Material:
control = 1002 combo 100 220 200 22
control = 1004 button 310 220 80 22 Edit...
control = -1 static 10 250 80 20 Mass:
control = 18008 static 100 250 100 20
control = 18010 combo 210 250 80 22
control = -1 static 300 250 60 20 Density:
control = 1006 static 360 250 110 20
control = -1 static 10 280 120 20 Total path:
control = 18009 static 140 280 150 20
control = 18011 combo 300 280 80 22
control = -1 static 10 305 120 20 Printing path:
control = 18015 static 140 305 150 20
control = -1 static 10 330 120 20 Non-printing path:
control = 18014 static 140 330 150 20
control = 9 button 200 380 80 26 Help
control = 1 button 290 380 80 26 OK
control = 2 button 380 380 80 26 Cancel
