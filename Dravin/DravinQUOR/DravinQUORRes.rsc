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
