#pragma once
// The large-format thin-wall passes: the generic thin-wall settings with the large-format bead, the set's own
// extruder settings (to which the generic part is bound) and the lead-out mix-ins. The pull-back mix-in is
// carried but not saved.
#include "Baskel/QUORCore/Params/InitialLeadOutableParams.h"
#include "Baskel/QUORCore/Params/LeadOutDirectionableParams.h"
#include "Baskel/QUORCore/Params/LeadOutZRampableParams.h"
#include "Baskel/QUORCore/Params/QUORControllerParams.h"
#include "Baskel/QUORCore/Params/QUORPullBackableParams.h"
#include "Baskel/Strategies/ThinWall/ThinWallToolpathParams.h"

class QUORCORE_EXPORT QUORThinWallToolpathParams : public ThinWallToolpathParams,
                                                   public QUORPullBackableParams,
                                                   public InitialLeadOutableParams,
                                                   public LeadOutZRampableParams,
                                                   public LeadOutDirectionableParams
{
public:
    static std::wstring const className;

    // The controller argument is not used: the generic part is bound to the set's own settings.
    QUORThinWallToolpathParams(bool metric, QUORControllerParams const& controller);
    // The copy is bound to its own extruder settings, which refer to its own bead.
    QUORThinWallToolpathParams(QUORThinWallToolpathParams const& other);
    ~QUORThinWallToolpathParams() override;

    // Whole-set element, whichever base it is called through.
    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    QUORControllerParams const& GetcProcessParams() const { return m_processParams; }
    QUORControllerParams& GetProcessParams() { return m_processParams; }

protected:
    QUORControllerParams m_processParams;
};
