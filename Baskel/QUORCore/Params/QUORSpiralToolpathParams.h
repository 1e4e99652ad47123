#pragma once
// The large-format spiral passes: the generic spiral settings with large-format overlap defaults, the set's
// own extruder settings (to which the generic part is bound), and the pull-back, corner-start and lead-out
// mix-ins. The lead-outs are not saved with the spiral: the planar-slice engine set copies them, and the
// pull-backs, from its boundary and fill sets after every import.
#include "Baskel/Features/CornerStartAvoidableParams.h"
#include "Baskel/QUORCore/Params/InitialLeadOutableParams.h"
#include "Baskel/QUORCore/Params/LeadOutDirectionableParams.h"
#include "Baskel/QUORCore/Params/LeadOutZRampableParams.h"
#include "Baskel/QUORCore/Params/QUORControllerParams.h"
#include "Baskel/QUORCore/Params/QUORPullBackableParams.h"
#include "Baskel/Strategies/SpiralToolpathParams.h"

class QUORCORE_EXPORT QUORSpiralToolpathParams : public SpiralToolpathParams,
                                                 public QUORPullBackableParams,
                                                 public CornerStartAvoidableParams,
                                                 public InitialLeadOutableParams,
                                                 public LeadOutZRampableParams,
                                                 public LeadOutDirectionableParams
{
public:
    static std::wstring const className;

    explicit QUORSpiralToolpathParams(bool metric);
    // The copy is bound to its own extruder settings, which refer to its own bead.
    QUORSpiralToolpathParams(QUORSpiralToolpathParams const& other);
    ~QUORSpiralToolpathParams() override;

    // Whole-set element, whichever base it is called through.
    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    QUORControllerParams const& GetcProcessParams() const { return m_processParams; }
    QUORControllerParams& GetProcessParams() { return m_processParams; }

protected:
    QUORControllerParams m_processParams;
};
