#pragma once
// The large-format fill passes: the generic fill settings with large-format bead and boundary-overlap
// defaults, the set's own extruder settings for the fill lines (to which the generic part is bound) and for
// the bridges, the corner output reduction, the limits for joining and overlapping fill lines, and the
// lead-out mix-ins. The fill-line extension is the bridge extension of the extension-bridge part.
#include "Baskel/Features/ExtensionBridgeableParams.h"
#include "Baskel/QUORCore/Params/InitialLeadOutableParams.h"
#include "Baskel/QUORCore/Params/LeadOutDirectionableParams.h"
#include "Baskel/QUORCore/Params/LeadOutZRampableParams.h"
#include "Baskel/QUORCore/Params/QUORControllerParams.h"
#include "Baskel/Strategies/Fill/FillToolpathParams.h"

class QUORCORE_EXPORT QUORFillToolpathParams : public FillToolpathParams,
                                               public ExtensionBridgeableParams,
                                               public InitialLeadOutableParams,
                                               public LeadOutZRampableParams,
                                               public LeadOutDirectionableParams
{
public:
    static std::wstring const className;

    explicit QUORFillToolpathParams(bool metric);
    // The copy is bound to its own extruder settings, which refer to its own bead.
    QUORFillToolpathParams(QUORFillToolpathParams const& other);
    ~QUORFillToolpathParams() override;

    // Whole-set element, whichever base it is called through. A corner output reduction above 1 and at most
    // 100 in a document is a percentage and is read as its fraction.
    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    QUORControllerParams const& GetcFillProcessParams() const override { return m_fillProcessParams; }
    QUORControllerParams& GetFillProcessParams() override { return m_fillProcessParams; }
    QUORControllerParams const& GetcBridgeProcessParams() const override { return m_bridgeProcessParams; }
    QUORControllerParams& GetBridgeProcessParams() override { return m_bridgeProcessParams; }

    // Refuses a share outside [0, 1].
    void SetCornerOutputReduction(double share);
    double GetCornerOutputReduction() const { return cornerOutputReduction; }
    void SetFillTurnsOutsideBoundary(bool on) { fillTurnsOutsideBoundary = on; }
    bool FillTurnsOutsideBoundary() const { return fillTurnsOutsideBoundary; }
    // Negative lengths are ignored.
    void SetFillLineMatchingLimit(double length);
    double FillLineMatchingLimit() const { return fillLineMatchingLength; }
    void SetMaxEndOvlpDist(double length) { maxEndOvlpDist = length; }
    double MaxEndOvlpDist() const { return maxEndOvlpDist; }
    void SetMaxSideOvlpDist(double length) { maxSideOvlpDist = length; }
    double MaxSideOvlpDist() const { return maxSideOvlpDist; }
    // Negative lengths are ignored.
    void SetFillLineExtensionLength(double length);
    double FillLineExtensionLength() const { return GetBridgeExtension(); }

protected:
    QUORControllerParams m_fillProcessParams;
    QUORControllerParams m_bridgeProcessParams;
    double cornerOutputReduction = 0.0;
    bool fillTurnsOutsideBoundary = false;
    double fillLineMatchingLength = 0.0;
    double maxEndOvlpDist = 0.0;
    double maxSideOvlpDist = 0.0;
};
