# The Z-layer merge add-in's dialog and texts.
[strings]
1 = AM Z Layer Merge
2 = ID
3 = Description
4 = AM merged toolpaths by Z layer
5 = Upper Z limit must be >= lower Z limit.
6 = Lower Z limit must be <= upper Z limit.
7 = Warning: the operations involved in this AM merged operation possess layers that are out of alignment. The toolpath may not be feasable on your machine.
8 = This operation failed to be initialized. Please create a new operation instead.

# Laid out in dialog units of an 8-point dialog font, in pixels here (x 1.5, y 1.625).
[dialog 18007]
caption = Merge AM Toolpaths by Z Layer
rect = 100 100 827 367
sysmenu = yes
control = -1 static 11 11 233 13 Available AM operations
control = 18007 listview 11 31 360 260
control = -1 static 456 11 233 13 AM operations to merge
control = 18008 listview 456 31 360 260
control = 18021 button 389 109 48 41
control = 18022 button 389 161 48 41
control = -1 static 11 302 486 54 Z Limits For Merge
control = 18015 checkbox 20 323 141 16 Apply Z limits to merge
control = 18012 static 170 325 84 13 Upper Z limit:
control = 18014 edit 260 320 60 23
control = 18011 static 336 325 84 13 Lower Z limit:
control = 18013 edit 426 320 60 23
control = 1 button 702 327 54 29 OK
control = 2 button 762 327 54 29 Cancel
