#pragma once
// The settings of the exact-overlap strategy's passes.
#include "Baskel/Strategies/ToolpathParams.h"

class BASKEL_EXPORT ExactOverlapToolpathParams : public ToolpathParams
{
public:
    using ToolpathParams::ToolpathParams;
};
