#pragma once
// The build plane of a large-format operation, one of four host planes: top (1), right (5), left (6) and a
// tilted plane, 45 degrees about the left plane's x axis, that the section adds to the host's planes when
// they lack it.
#include "Dravin/DravinGeneric/sections/PlaneSections.h"
#include "platform/host/sdk/HostTypes.h"

class QUORPlanePPSection : public PlanePPSection
{
public:
    QUORPlanePPSection(MCAMOp& op, ToolpathEngineParams& params);

    // The four entries, each tagged with its plane's id.
    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    // The entry of the operation's plane (entry 0 for a plane not among them), which also becomes the host's
    // construction plane.
    void MapToDialog() override;
    // The selected plane becomes the operation's and its orientation the build plane; nothing without a
    // selection.
    void MapToParams() override;
};

// The host id of the tilted build plane, added (named by the add-in's text) when the host has none of its
// orientation.
PlaneID FindOrAddTiltedPlane();
