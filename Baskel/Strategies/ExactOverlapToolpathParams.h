#pragma once
// The settings of the exact-overlap strategy's passes: the order in which the two sides of the guide are laid
// and whether neighbouring passes alternate in direction, with the start/stop overlap. Deriving sets supply
// the two pure operations.
#include "Baskel/Features/StartStopOverlapAdjustableParams.h"
#include "Baskel/Strategies/ToolpathParams.h"

class BASKEL_EXPORT ExactOverlapToolpathParams : public ToolpathParams,
                                                 public StartStopOverlapAdjustableParams
{
public:
    static std::wstring const className;

    ExactOverlapToolpathParams(bool metric, ControllerParams const& controller);
    ExactOverlapToolpathParams(ExactOverlapToolpathParams const&) = default;
    ~ExactOverlapToolpathParams() override;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    // Left to the deriving sets; nothing in this library calls them.
    virtual ControllerParams const& GetcPassProcessParams() const = 0;
    virtual ControllerParams& GetPassProcessParams() = 0;

    // Saved for the deriving sets; the exact-overlap toolpath does not read them.
    double GetInitialPassOffset() const { return initialPassOffset; }
    void SetInitialPassOffset(double distance) { initialPassOffset = distance; }
    OffsetReference GetOffsetReference() const { return offsetReference; }
    void SetOffsetReference(OffsetReference reference) { offsetReference = reference; }

    // 0: from the outermost left pass to the outermost right one; any other value the other way.
    int32_t leftRightDirection = 0;
    bool alternatePasses = false;

protected:
    double initialPassOffset = 0.0;
    OffsetReference offsetReference = OffsetReference::center;
};
