#pragma once
// The large-format outline passes: the generic outline settings with the large-format bead, the set's own
// extruder settings for the passes (to which the generic part is bound) and for the bridges between them, the
// corner output reduction, and the pull-back, corner-start and lead-out mix-ins.
#include "Baskel/Features/CornerStartAvoidableParams.h"
#include "Baskel/QUORCore/Params/InitialLeadOutableParams.h"
#include "Baskel/QUORCore/Params/LeadOutDirectionableParams.h"
#include "Baskel/QUORCore/Params/LeadOutZRampableParams.h"
#include "Baskel/QUORCore/Params/QUORControllerParams.h"
#include "Baskel/QUORCore/Params/QUORPullBackableParams.h"
#include "Baskel/Strategies/OutlineToolpathParams.h"

class QUORCORE_EXPORT QUOROutlineToolpathParams : public OutlineToolpathParams,
                                                  public QUORPullBackableParams,
                                                  public CornerStartAvoidableParams,
                                                  public InitialLeadOutableParams,
                                                  public LeadOutDirectionableParams,
                                                  public LeadOutZRampableParams
{
public:
    static std::wstring const className;

    explicit QUOROutlineToolpathParams(bool metric);
    // The copy is bound to its own extruder settings, which refer to its own bead.
    QUOROutlineToolpathParams(QUOROutlineToolpathParams const& other);
    ~QUOROutlineToolpathParams() override;

    // Whole-set element, whichever base it is called through.
    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    QUORControllerParams const& GetcPassProcessParams() const override { return m_passParams; }
    QUORControllerParams& GetPassProcessParams() override { return m_passParams; }
    QUORControllerParams const& GetcBridgeProcessParams() const override { return m_bridgeParams; }
    QUORControllerParams& GetBridgeProcessParams() override { return m_bridgeParams; }

    // Refuses a share outside [0, 1].
    void SetCornerOutputReduction(double share);
    double GetCornerOutputReduction() const { return cornerOutputReduction; }

    // Bridges travel at the passes' speed.
    bool setBridgeTravelSpeedEqualToPass = true;

protected:
    QUORControllerParams m_passParams;
    QUORControllerParams m_bridgeParams;
    double cornerOutputReduction = 0.0;
};
