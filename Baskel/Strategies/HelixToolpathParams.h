#pragma once
// The settings of helical deposition about a rotary axis: none of its own yet, a level of the class tree and
// of the parameter file's nesting.
#include "Baskel/Strategies/ToolpathParams.h"

class BASKEL_EXPORT HelixToolpathParams : public ToolpathParams
{
public:
    static std::wstring const className;

    HelixToolpathParams(bool metric, ControllerParams const& controller);
    HelixToolpathParams(HelixToolpathParams const&) = default;
    ~HelixToolpathParams() override;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;
};

// The uniform rotary deposition: a helix with optional full rings at both ends.
class BASKEL_EXPORT UniformRotaryToolpathParams : public HelixToolpathParams
{
public:
    static std::wstring const className;

    UniformRotaryToolpathParams(bool metric, ControllerParams const& controller);
    UniformRotaryToolpathParams(UniformRotaryToolpathParams const&) = default;
    ~UniformRotaryToolpathParams() override;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    bool ConcentricPasses() const { return concentricPasses; }
    void SetConcentricPasses(bool on) { concentricPasses = on; }
    bool ReverseDirection() const { return reverseDirection; }
    void SetReverseDirection(bool on) { reverseDirection = on; }
    // Deposition on an inner diameter: the tool vectors point inward.
    bool DoIDDeposition() const { return doIDDeposition; }
    void SetDoIDDeposition(bool on) { doIDDeposition = on; }

protected:
    bool concentricPasses = true;
    bool reverseDirection = false;
    bool doIDDeposition = false;
};
