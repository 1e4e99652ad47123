#pragma once
// The plane keywords that large-format toolpaths carry as comments.
#include "Baskel/BaskelExport.h"
#include "platform/ui/CString.h"

struct QUORPlaneKeywordStrings
{
    CString g17;         // "G17"
    CString g19Right;    // "G19 (RIGHT)"
    CString g19Left;     // "G19 (LEFT)"
    CString g19;         // "G19"
    CString g17KuvLeftU; // "G17 (KUV Left U-Axis)"
};

BASKEL_EXPORT extern QUORPlaneKeywordStrings const g_QUORPlaneKeywords;
