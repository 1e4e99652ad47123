# The large-format add-in's texts and page templates.
[strings]
1 = Top
2 = Right
3 = Left
4 = Tilted 45 degrees
5 = Material on (M3):
6 = Material off (M5):
