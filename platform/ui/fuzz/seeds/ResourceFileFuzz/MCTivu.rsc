# The host geometry binding's own resources: the texts of the error box of guarded entries.
[strings]
13 = An unexpected error has occurred.\nIf this persists, contact your reseller for support.
14 = Error Message
