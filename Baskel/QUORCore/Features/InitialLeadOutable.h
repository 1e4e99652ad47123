#pragma once
// Extends a segment's last deposition move straight ahead, ahead of any other lead-out.
#include "Baskel/QUORCore/QUORCoreExport.h"

class InitialLeadOutableParams;
class TpSegment;

class QUORCORE_EXPORT InitialLeadOutable
{
public:
    // The parameters belong to the owner and must outlive the object.
    explicit InitialLeadOutable(InitialLeadOutableParams const& params) : m_params(&params) {}
    InitialLeadOutable(InitialLeadOutable const&) = default;
    InitialLeadOutable& operator=(InitialLeadOutable const&) = default;
    virtual ~InitialLeadOutable();

    // Inserts the extension as the first lead-out move; nothing without a contour move.
    virtual void AddInitialLeadOut(TpSegment& segment) const;

    bool DoInitialLeadOuts() const;

protected:
    InitialLeadOutableParams const* m_params;
};
