# The operation library's resources: chain-set labels and the texts of its messages.
[strings]
50 = An additive operation needs an active machine group of a mill or router machine.
52 = Additive tool
71 = The operation's parameters could not be brought up to date; they are used as they were stored.
98 = Orvex chains
117 = Creating the host operation.
118 = The machine group's tool library holds no tool of this process.
119 = Setting up the machine group.
122 = Selecting the operation's geometry.
127 = The new operation was saved.
179 = The operation was not completed. Keep it?
181 = Start line chains
198 = Outline chains
208 = Only surfaces, solids and meshes can be operation geometry; other entities were left out.
226 = A toolpath move has no feed rate: the last feed rate is used, else 750 mm/min.
227 = A toolpath move has no feed rate: the last feed rate is used, else 30 in/min.
239 = Spine guide chains
286 = Additive operation
298 = No tool of this process was found; a new tool is made in the machine group.
301 = Suppressant chains
302 = Start points
329 = Drive chains
900 = The operation's parameters could not be written; its previously stored parameters were kept.
901 = The operation's parameters do not fit in the operation; its previously stored parameters were kept.

