#pragma once
// The large-format seam guide: the seam avoidance offset the engine hands to its generic seam avoidance, and
// how far the guide's leader seeks.
#include "Baskel/Params/IXMLSavable.h"
#include "Baskel/QUORCore/QUORCoreExport.h"

class QUORCORE_EXPORT QUORSeamGuidableParams : public IXMLSavable
{
public:
    static std::wstring const className;

    QUORSeamGuidableParams() = default;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    void SetSeamAvoidanceOffset(double offset) { guideSeamAvoidanceOffset = offset; }
    double GetSeamAvoidanceOffset() const { return guideSeamAvoidanceOffset; }
    void SetDoInfiniteLeaderSeek(bool on) { doInfiniteLeaderSeek = on; }
    bool GetDoInfiniteLeaderSeek() const { return doInfiniteLeaderSeek; }
    void SetLeaderSeekLimit(double limit) { leaderSeekLimit = limit; }
    double GetLeaderSeekLimit() const { return leaderSeekLimit; }

protected:
    // Named apart from the generic seam avoidance offset that the engine sets also inherit.
    double guideSeamAvoidanceOffset = 0.0;
    bool doInfiniteLeaderSeek = true;
    double leaderSeekLimit = 1.0;
};
