/*
 * Defines the program's single table of plane keywords.
 */
#include "Baskel/Params/QUORPlaneKeywordStrings.h"

// Texts go to members by position, so their order must follow the struct's declaration.
QUORPlaneKeywordStrings const g_QUORPlaneKeywords = {L"G17", L"G19 (RIGHT)", L"G19 (LEFT)", L"G19",
                                                     L"G17 (KUV Left U-Axis)"};
