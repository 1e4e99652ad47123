#pragma once
// A reversed lead-out: a straight move of a distance back along the last move.
// The switch is read directly by the toolpath mix-in of the same stem; the defaults do not depend on the
// units.
#include "Baskel/Params/IXMLSavable.h"
#include "Baskel/QUORCore/QUORCoreExport.h"

class QUORCORE_EXPORT LeadOutReversableParams : public IXMLSavable
{
public:
    static std::wstring const className;

    explicit LeadOutReversableParams(bool metric);

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    // Negative distances are ignored.
    void SetReverseDistance(double distance)
    {
        if (distance >= 0.0)
            reverseDistance = distance;
    }
    double GetReverseDistance() const { return reverseDistance; }

    bool doReverse = false;

protected:
    double reverseDistance = 0.0;
};
