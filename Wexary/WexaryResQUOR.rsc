# The large-format variant of the toolpath editor's parameter page.
[dialog 18503]
caption = Large-format parameters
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
