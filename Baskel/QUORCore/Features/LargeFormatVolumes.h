#pragma once
// The suppression volumes a large-format toolpath pulls back against when its engine hands it none.
#include "Baskel/QUORCore/Features/PullBackSuppressVolumes.h"
#include "Tivu/ProfileList.h"

namespace largeformat
{
inline PullBackSuppressVolumes const& VolumesOrNone(PullBackSuppressVolumes const* volumes)
{
    static PullBackSuppressVolumes const none({}, 0.0, 0, 0, 0.0, 0.0, 0.0);
    return volumes ? *volumes : none;
}
} // namespace largeformat
