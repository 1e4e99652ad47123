# The operation library's resources: chain-set labels and the texts of its messages.
[strings]
98 = Orvex chains
181 = Start line chains
198 = Outline chains
208 = Only surfaces, solids and meshes can be operation geometry; other entities were left out.
226 = A toolpath move has no feed rate: the last feed rate is used, else 750 mm/min.
227 = A toolpath move has no feed rate: the last feed rate is used, else 30 in/min.
239 = Spine guide chains
301 = Suppressant chains
302 = Start points
329 = Drive chains
