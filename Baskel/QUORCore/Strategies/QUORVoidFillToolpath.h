#pragma once
// The void fill of the large-format planar-slice engine: the generic void beads, made into fill-pass
// segments with the void settings' own extruder settings and the large-format lead-outs. Voids up to two bead
// widths across are filled (the breadth probe reaches that far), down to the smallest void width less eight
// chord tolerances.
#include "Baskel/QUORCore/Params/QUORVoidToolpathParams.h"
#include "Baskel/QUORCore/QUORCoreExport.h"
#include "Baskel/QUORCore/Features/InitialLeadOutable.h"
#include "Baskel/QUORCore/Features/LeadOutDirectionable.h"
#include "Baskel/QUORCore/Features/LeadOutZRampable.h"
#include "Baskel/QUORCore/Features/QUORGeneratable.h"
#include "Baskel/Strategies/VoidFillToolpath.h"

#include <memory>

class QUORCORE_EXPORT QUORVoidFillToolpath : public VoidFillToolpath,
                                             public QUORGeneratable,
                                             public LeadOutZRampable,
                                             public InitialLeadOutable,
                                             public LeadOutDirectionable
{
public:
    // The parameters and the region must outlive the toolpath.
    QUORVoidFillToolpath(QUORVoidToolpathParams const& params, ProfileList const& region, double chordTol);
    // Shares the controller settings with the source.
    QUORVoidFillToolpath(QUORVoidFillToolpath const& other);
    ~QUORVoidFillToolpath() override;

    void AddLeads(TpSegment& segment, std::shared_ptr<ControllerParams> controllerParams,
                  PassTypeFlag passType) override;
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override;
    std::shared_ptr<Toolpath> Clone() override;
    double MinimumVoidBreadthWidth() override;
    double MaximumVoidBreadthWidth() override;

    std::shared_ptr<QUORControllerParams> const& GetControllerParams() const { return m_controllerParams; }

private:
    QUORVoidToolpathParams const* m_voidToolpathParams;
    std::shared_ptr<QUORControllerParams> m_controllerParams;
};
