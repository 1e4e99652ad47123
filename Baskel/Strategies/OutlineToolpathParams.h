#pragma once
// The settings of the outline strategy: how many passes are laid beside each chain, where the first lies,
// on which side, and whether the passes alternate, are linked by bridges or are closed where their open ends
// overlap; with the smoothing, start/stop overlap and bridge settings of its mix-ins. Deriving sets supply
// the controllers of passes and bridges.
#include "Baskel/Features/ExtensionBridgeableParams.h"
#include "Baskel/Features/SmoothableParams.h"
#include "Baskel/Features/StartStopOverlapAdjustableParams.h"
#include "Baskel/Strategies/ToolpathParams.h"
#include "Tivu/Profile.h"

class BASKEL_EXPORT OutlineToolpathParams : public ToolpathParams,
                                            public SmoothableParams,
                                            public StartStopOverlapAdjustableParams,
                                            public ExtensionBridgeableParams
{
public:
    static std::wstring const className;

    OutlineToolpathParams(bool metric, ControllerParams const& controller);
    OutlineToolpathParams(OutlineToolpathParams const&) = default;
    ~OutlineToolpathParams() override;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    virtual ControllerParams const& GetcPassProcessParams() const = 0;
    virtual ControllerParams& GetPassProcessParams() = 0;
    virtual ControllerParams const& GetcBridgeProcessParams() const = 0;
    virtual ControllerParams& GetBridgeProcessParams() = 0;

    int const& NumPasses() const { return numPasses; }
    // Refuses a negative count; 0 makes no passes.
    bool SetNumPasses(int count);
    double GetInitialPassOffset() const { return initialPassOffset; }
    void SetInitialPassOffset(double distance) { initialPassOffset = distance; }
    ToolComp GetToolComp() const { return toolComp; }
    void SetToolComp(ToolComp comp) { toolComp = comp; }
    OffsetReference GetOffsetReference() const { return offsetReference; }
    void SetOffsetReference(OffsetReference reference) { offsetReference = reference; }
    ProfileDirection ToolpathDirection() const { return tpDirection; }
    void SetToolpathDirection(ProfileDirection direction) { tpDirection = direction; }

    bool alternatePasses = false;
    // Only together with alternatePasses.
    bool linkPasses = false;
    bool closePasses = false;

protected:
    int numPasses = 1;
    double initialPassOffset = 0.0;
    ToolComp toolComp = ToolComp::left;
    OffsetReference offsetReference = OffsetReference::center;
    ProfileDirection tpDirection = ProfileDirection::Clockwise;
};
