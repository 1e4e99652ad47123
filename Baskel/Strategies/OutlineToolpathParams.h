#pragma once
// The settings of the outline strategy's passes.
#include "Baskel/Strategies/ToolpathParams.h"

class BASKEL_EXPORT OutlineToolpathParams : public ToolpathParams
{
public:
    using ToolpathParams::ToolpathParams;
};
