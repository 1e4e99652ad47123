#pragma once
// Ids of the add-in's texts that live in the operation library's resource module.
#include "platform/win/Handles.h"

namespace DravinQUOR
{
enum QUORSharedString : UINT
{
    IDS_MELT_NO_REDUCTION = 4601,
    IDS_MELT_FROM_PASS_1 = 4602,
    IDS_MELT_FROM_PASS_2 = 4603,
    IDS_MELT_FROM_PASS_3 = 4604,
    IDS_MELT_FROM_PASS_4 = 4605,
    IDS_MELT_PERCENTAGE_TIP = 4606,
};
} // namespace DravinQUOR
