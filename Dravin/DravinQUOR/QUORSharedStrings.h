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
    IDS_TIP_INITIAL_LEAD_OUT = 4610,
    IDS_TIP_INITIAL_LEAD_OUT_DISTANCE = 4611,
    IDS_TIP_TANGENTIAL = 4612,
    IDS_TIP_ADJUST_ANGLE = 4613,
    IDS_TIP_Z_RAMP = 4614,
    IDS_TIP_Z_RAMP_DISTANCE = 4615,
    IDS_TIP_Z_RAMP_HEIGHT = 4616,
    IDS_TIP_REVERSE = 4617,
    IDS_TIP_REVERSE_DISTANCE = 4618,
};
} // namespace DravinQUOR
