# The wire-arc variant of the toolpath editor's parameter page.
[dialog 18515]
caption = Wire-arc parameters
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
