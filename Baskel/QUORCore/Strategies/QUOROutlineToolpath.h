#pragma once
// The outline passes of the large-format outline engines: the generic outline passes made into boundary-pass
// segments with the outline settings' own extruder settings and the large-format lead-outs, reduced on the
// passes the settings name, pulled back at their corners; bridge moves then run with a copy of the bridge
// extruder settings. The start/stop overlap always trims whole from the end.
#include "Baskel/QUORCore/Params/QUOROutlineToolpathParams.h"
#include "Baskel/QUORCore/QUORCoreExport.h"
#include "Baskel/QUORCore/Features/QUOROverlapOutputReducable.h"
#include "Baskel/QUORCore/Features/QUORPullBackable.h"
#include "Baskel/QUORCore/Features/InitialLeadOutable.h"
#include "Baskel/QUORCore/Features/LeadOutDirectionable.h"
#include "Baskel/QUORCore/Features/LeadOutZRampable.h"
#include "Baskel/QUORCore/Features/QUORGeneratable.h"
#include "Baskel/Strategies/OutlineToolpath.h"

#include <memory>

class QUORCORE_EXPORT QUOROutlineToolpath : public OutlineToolpath,
                                            public QUORPullBackable,
                                            public QUORGeneratable,
                                            public InitialLeadOutable,
                                            public LeadOutDirectionable,
                                            public LeadOutZRampable,
                                            public QUOROverlapOutputReducable
{
public:
    // Null volumes suppress no pull-back. The parameters and the volumes must outlive the toolpath.
    QUOROutlineToolpath(QUOROutlineToolpathParams const& params, bool reversePassDirections,
                        bool reversePassOrder, double chordTol, double smoothingTol,
                        PullBackSuppressVolumes const* volumes, double meltOverlapOutput,
                        int minReducedPassNum);
    // Shares the controller settings with the source.
    QUOROutlineToolpath(QUOROutlineToolpath const& other);
    ~QUOROutlineToolpath() override;

    void AddLeads(TpSegment& segment, std::shared_ptr<ControllerParams> controllerParams,
                  PassTypeFlag passType) override;
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override;
    std::shared_ptr<Toolpath> Clone() override;
    void ApplyStartStopOverlapAdjustment(ProfileList& passes, bool wholeTrimFromEnd) override;

    std::shared_ptr<QUORControllerParams> const& GetControllerParams() const { return m_controllerParams; }

private:
    QUOROutlineToolpathParams const* m_outlineParams;
    std::shared_ptr<QUORControllerParams> m_controllerParams;
    int m_minReducedPassNum;
};
