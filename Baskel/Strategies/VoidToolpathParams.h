#pragma once
// The settings of the void fill: which narrow leftovers of a layer get a bead (by their extent, with an
// optional admission of long narrow voids) and how far the finished beads reach into the material around.
#include "Baskel/Strategies/ToolpathParams.h"

class BASKEL_EXPORT VoidToolpathParams : public ToolpathParams
{
public:
    static std::wstring const className;

    // Switched off by default, unlike the other strategies.
    VoidToolpathParams(bool metric, ControllerParams const& controller);
    VoidToolpathParams(VoidToolpathParams const&) = default;
    ~VoidToolpathParams() override;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    double MinVoidLength() const { return minVoidLength; }
    void SetMinVoidLength(double value) { minVoidLength = value; }
    double MinLongNarrowLength() const { return minLongNarrowLength; }
    void SetMinLongNarrowLength(double value) { minLongNarrowLength = value; }
    bool FillLongNarrowVoids() const { return detectLongNarrowVoids; }
    void SetDetectLongNarrow(bool on) { detectLongNarrowVoids = on; }
    double ExtensionOverlapRatio() const { return extensionOverlapRatio; }
    void SetExtensionOverlapRatio(double ratio) { extensionOverlapRatio = ratio; }
    double ExtensionOverlapPercent() const { return extensionOverlapRatio * 100.0; }
    void SetExtensionOverlapPercent(double percent) { extensionOverlapRatio = percent / 100.0; }
    double ExtensionOverlapDistance() const { return extensionOverlapRatio * m_bead.width; }
    // The bead width less the overlap on both sides: the narrowest void long-narrow detection admits.
    double MinVoidWidth() const { return m_bead.width - 2.0 * m_bead.width * overlapRatio; }

protected:
    double minVoidLength;
    double minLongNarrowLength;
    double extensionOverlapRatio = 0.5;
    bool detectLongNarrowVoids = false;
    // Carried with the object only.
    double spareLength;
};
