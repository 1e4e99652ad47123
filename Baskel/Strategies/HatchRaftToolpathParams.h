#pragma once
// The settings of the hatch raft.
#include "Baskel/Strategies/ToolpathParams.h"

class BASKEL_EXPORT HatchRaftToolpathParams : public ToolpathParams
{
public:
    using ToolpathParams::ToolpathParams;
};
