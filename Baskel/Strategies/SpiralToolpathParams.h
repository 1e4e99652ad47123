#pragma once
// The parameters of the spiral strategy: whether the linked passes keep one direction of travel, whether the
// spiral starts at the innermost pass, and that direction. A new set is switched off.
#include "Baskel/Strategies/ToolpathParams.h"
#include "Tivu/Profile.h"

class BASKEL_EXPORT SpiralToolpathParams : public ToolpathParams
{
public:
    static std::wstring const className;

    SpiralToolpathParams(bool metric, ControllerParams const& controller);
    SpiralToolpathParams(SpiralToolpathParams const&) = default;
    ~SpiralToolpathParams() override;

    // The suffix tells apart several spiral sets of one parent (boundary and fill spirals, say).
    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    ProfileDirection Direction() const { return direction; }
    // Only clockwise and counter-clockwise are kept; any other value stores clockwise.
    void SetDirection(ProfileDirection d);

    bool makePassesSameDirection = false;
    bool makePassesInsideOut = false;

protected:
    ProfileDirection direction = ProfileDirection::Clockwise;
};
