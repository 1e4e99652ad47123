#pragma once
// The process settings of a large-format engine: how much the output drops where a pass overlaps molten
// beads, and the pass count that reduction works with.
#include "Baskel/Params/ProcessParams.h"
#include "Baskel/QUORCore/QUORCoreExport.h"

class QUORCORE_EXPORT QUORProcessParams : public ProcessParams
{
public:
    static std::wstring const className;

    explicit QUORProcessParams(bool metric);

    // A melt overlap output above 1 and at most 100 is a percentage (older files) and is read, and written,
    // as its fraction; a pass count of 0 reads as 3.
    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    // Refuses a share outside [0, 1].
    bool SetMeltOverlapOutputReduction(double share);
    double GetMeltOverlapOutputReduction() const { return meltOverlapOutput; }

    // Read directly by the large-format toolpaths' overlap output reduction.
    int minReducedPassNum = 3;

protected:
    // Applies the percentage rule to the stored share.
    void NormaliseMeltOverlapOutput();

    double meltOverlapOutput = 0.0;
};
