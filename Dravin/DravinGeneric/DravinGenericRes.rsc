# The operation library's resources.
[strings]
226 = A toolpath move has no feed rate: the last feed rate is used, else 750 mm/min.
227 = A toolpath move has no feed rate: the last feed rate is used, else 30 in/min.
