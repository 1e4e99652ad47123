# Dialogs of the window system's tests.
[strings]
101 = &About the test...
102 = two\nlines, a tab\there and C:\Orvex\Temp\ kept
103 =

[icons]
128

[dialog 200]
caption = Test dialog
rect = 40 30 400 300
sysmenu = yes
control = 1001 static 10 10 380 200
control = 1077 static 10 215 200 20 0 s
control = 1005 button 10 240 60 24 Play
control = 1004 button 80 240 60 24 Pause
control = 1008 slider 150 240 240 24
control = 1009 slider 150 270 240 24
control = 1120 progress 10 270 130 20
control = -1 static 220 215 80 20 Speed
control = -1 static 300 215 80 20 Time

[dialog 201]
caption = About
rect = 100 100 200 100

[dialog 202]
caption = Host values
rect = 60 60 300 160
control = 3001 edit 10 10 100 20
control = 3002 edit 10 40 100 20
control = 3003 checkbox 10 70 100 20 Use defaults
control = 3004 static 120 10 100 20 Count
control = 1 button 10 120 60 24 OK

# A dynamic layout: a row that follows the bottom edge and grows across, a button at the bottom right corner.
[dialog 203]
caption = Larger
rect = 0 0 300 200
control = 1001 static 10 10 280 140
control = 1008 slider 10 160 280 20
layout = 0 100 100 0
control = 1 button 230 170 60 24 OK
layout = 100 100 0 0
control = -1 static 10 180 100 20 Half
layout = 50 50 50 50
