#pragma once
// The settings of the offset raft.
#include "Baskel/Strategies/ToolpathParams.h"

class BASKEL_EXPORT OffsetRaftToolpathParams : public ToolpathParams
{
public:
    using ToolpathParams::ToolpathParams;
};
