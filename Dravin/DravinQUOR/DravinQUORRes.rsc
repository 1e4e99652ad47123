# The large-format add-in's texts and page templates.
[strings]
