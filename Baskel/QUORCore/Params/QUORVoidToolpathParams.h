#pragma once
// The large-format void fill: the generic void settings with large-format bead and overlap defaults and the
// lead-out mix-ins. Its generic part is bound to controller settings the owner passes (the planar-slice set's
// fill controller), which must outlive it; the set's own extruder settings are what the void toolpath gives
// its segments, and are not saved.
#include "Baskel/QUORCore/Params/InitialLeadOutableParams.h"
#include "Baskel/QUORCore/Params/LeadOutDirectionableParams.h"
#include "Baskel/QUORCore/Params/LeadOutZRampableParams.h"
#include "Baskel/QUORCore/Params/QUORControllerParams.h"
#include "Baskel/Strategies/VoidToolpathParams.h"

class QUORCORE_EXPORT QUORVoidToolpathParams : public VoidToolpathParams,
                                               public InitialLeadOutableParams,
                                               public LeadOutZRampableParams,
                                               public LeadOutDirectionableParams
{
public:
    static std::wstring const className;

    QUORVoidToolpathParams(bool metric, QUORControllerParams const& controller);
    // The copy keeps the source's binding and takes its own extruder settings.
    QUORVoidToolpathParams(QUORVoidToolpathParams const& other);
    // A copy bound to other controller settings (those of the owner's copy).
    QUORVoidToolpathParams(QUORVoidToolpathParams const& other, QUORControllerParams const& controller);
    ~QUORVoidToolpathParams() override;

    // Whole-set element, whichever base it is called through.
    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    QUORControllerParams const& GetcProcessParams() const { return m_processParams; }
    QUORControllerParams& GetProcessParams() { return m_processParams; }

protected:
    friend class QUORVoidFillToolpath;

    QUORControllerParams m_processParams;
};
