# The operation library's resources.
[strings]
226 = A toolpath move has no feed rate: the last feed rate is used, else 750 mm/min.
227 = A toolpath move has no feed rate: the last feed rate is used, else 30 in/min.
197 = The toolpath carries no bead information (no toolpath-info comment before its process comments): its deposited volume and layers cannot be counted.

