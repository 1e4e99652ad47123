#pragma once
// The large-format boundary passes: the generic boundary settings with large-format bead and overlap
// defaults, the set's own extruder settings (to which the generic part is bound), whether holes get passes
// and passes are closed, and the pull-back, corner-start and lead-out mix-ins.
#include "Baskel/Features/CornerStartAvoidableParams.h"
#include "Baskel/QUORCore/Params/InitialLeadOutableParams.h"
#include "Baskel/QUORCore/Params/LeadOutDirectionableParams.h"
#include "Baskel/QUORCore/Params/LeadOutZRampableParams.h"
#include "Baskel/QUORCore/Params/QUORControllerParams.h"
#include "Baskel/QUORCore/Params/QUORPullBackableParams.h"
#include "Baskel/Strategies/BoundaryToolpathParams.h"

class QUORCORE_EXPORT QUORBoundaryToolpathParams : public BoundaryToolpathParams,
                                                   public QUORPullBackableParams,
                                                   public CornerStartAvoidableParams,
                                                   public InitialLeadOutableParams,
                                                   public LeadOutZRampableParams,
                                                   public LeadOutDirectionableParams
{
public:
    static std::wstring const className;

    explicit QUORBoundaryToolpathParams(bool metric);
    // The copy is bound to its own extruder settings, which refer to its own bead.
    QUORBoundaryToolpathParams(QUORBoundaryToolpathParams const& other);
    // The generic part is assigned as the generic set assigns (its bead count alone); everything else is
    // copied, and the binding stays with this set's own settings.
    QUORBoundaryToolpathParams& operator=(QUORBoundaryToolpathParams const& other);
    ~QUORBoundaryToolpathParams() override;

    // Whole-set element, whichever base it is called through.
    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    QUORControllerParams const& GetcProcessParams() const { return m_processParams; }
    QUORControllerParams& GetProcessParams() { return m_processParams; }
    bool HolesCreatePasses() const { return holesCreatePasses; }
    void SetHolesCreatePasses(bool on) { holesCreatePasses = on; }
    bool ClosePasses() const { return closePasses; }
    void SetClosePasses(bool on) { closePasses = on; }

protected:
    QUORControllerParams m_processParams;
    bool holesCreatePasses = true;
    bool closePasses = false;
};
