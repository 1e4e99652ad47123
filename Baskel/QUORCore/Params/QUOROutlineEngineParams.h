#pragma once
// The complete settings of a large-format outline operation: the generic outline engine settings, the raft,
// top-layer and seam-guide mix-ins, the process settings and the one kind of pass these engines make.
//
// The clearance and initial heights never fall below minimumClearanceHeight (6.35 mm, 0.25 in): the setters
// refuse lower values, and Import and Export raise stored ones to it.
#include "Baskel/Params/OutlineEngineParams.h"
#include "Baskel/QUORCore/Params/QUOROutlineToolpathParams.h"
#include "Baskel/QUORCore/Params/QUORProcessParams.h"
#include "Baskel/QUORCore/Params/QUORRaftableParams.h"
#include "Baskel/QUORCore/Params/QUORSeamGuidableParams.h"
#include "Baskel/QUORCore/Params/QUORTopLayerableParams.h"

class QUORCORE_EXPORT QUOROutlineEngineParams : public OutlineEngineParams,
                                                public QUORRaftableParams,
                                                public QUORTopLayerableParams,
                                                public QUORSeamGuidableParams
{
public:
    static std::wstring const className;

    explicit QUOROutlineEngineParams(bool metric);
    QUOROutlineEngineParams(QUOROutlineEngineParams const&) = default;
    ~QUOROutlineEngineParams() override;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    // Heights below minimumClearanceHeight are ignored.
    void SetClearanceHeight(double height) override;
    bool SetInitialZHeight(double height) override;
    // The bead width and the pass controller's travel speed of the outline passes.
    void ExtractToolInformation(ToolInfo& info) const override;
    OperationType GetProcess() override { return OperationType::largeFormat; }

    QUOROutlineToolpathParams& GetOutlineParams() override { return m_outlineParams; }
    QUOROutlineToolpathParams const& GetcOutlineParams() const override { return m_outlineParams; }
    QUORProcessParams& GetProcessParams() { return m_processParams; }
    QUORProcessParams const& GetcProcessParams() const { return m_processParams; }

    // Raises the stored clearance and initial heights to minimumClearanceHeight.
    void FixClearanceHeights();

protected:
    QUORProcessParams m_processParams;
    QUOROutlineToolpathParams m_outlineParams;
};
