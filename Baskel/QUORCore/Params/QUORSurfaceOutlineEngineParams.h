#pragma once
// The complete settings of a large-format surface-outline operation: the generic surface-outline settings
// (with their slicing and top-layer settings), the raft and seam-guide mix-ins, the process settings and the
// one kind of pass these engines make.
//
// The clearance and initial heights never fall below minimumClearanceHeight (6.35 mm, 0.25 in): the setters
// refuse lower values, and Import and Export raise stored ones to it. The slicer settings take the outline
// passes' bead as theirs.
#include "Baskel/Params/SurfaceOutlineEngineParams.h"
#include "Baskel/QUORCore/Params/QUOROutlineToolpathParams.h"
#include "Baskel/QUORCore/Params/QUORProcessParams.h"
#include "Baskel/QUORCore/Params/QUORRaftableParams.h"
#include "Baskel/QUORCore/Params/QUORSeamGuidableParams.h"

class QUORCORE_EXPORT QUORSurfaceOutlineEngineParams : public SurfaceOutlineEngineParams,
                                                       public QUORRaftableParams,
                                                       public QUORSeamGuidableParams
{
public:
    static std::wstring const className;

    explicit QUORSurfaceOutlineEngineParams(bool metric);
    // The copy's slicer settings refer to the copy's own outline bead.
    QUORSurfaceOutlineEngineParams(QUORSurfaceOutlineEngineParams const& other);
    QUORSurfaceOutlineEngineParams& operator=(QUORSurfaceOutlineEngineParams const&) = delete;
    ~QUORSurfaceOutlineEngineParams() override;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    // Heights below minimumClearanceHeight are ignored.
    void SetClearanceHeight(double height) override;
    bool SetInitialZHeight(double height) override;
    OperationType GetProcess() override { return OperationType::largeFormat; }

    QUOROutlineToolpathParams& GetOutlineParams() override { return m_outlineParams; }
    QUOROutlineToolpathParams const& GetcOutlineParams() const override { return m_outlineParams; }
    QUORProcessParams& GetProcessParams() { return m_processParams; }
    QUORProcessParams const& GetcProcessParams() const { return m_processParams; }

private:
    // Raises the stored clearance and initial heights to minimumClearanceHeight.
    void FixClearanceHeights();
    void RegisterBeads();

    QUORProcessParams m_processParams;
    QUOROutlineToolpathParams m_outlineParams;
};
