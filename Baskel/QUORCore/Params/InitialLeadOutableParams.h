#pragma once
// The initial lead-out of a large-format pass: a lead-out over a distance before the pass's own.
// The switch is read directly by the toolpath mix-in of the same stem; the defaults do not depend on the
// units.
#include "Baskel/Params/IXMLSavable.h"
#include "Baskel/QUORCore/QUORCoreExport.h"

class QUORCORE_EXPORT InitialLeadOutableParams : public IXMLSavable
{
public:
    static std::wstring const className;

    explicit InitialLeadOutableParams(bool metric);

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    // Negative distances are ignored.
    void SetInitialLeadOutDistance(double distance)
    {
        if (distance >= 0.0)
            initialLeadOutDistance = distance;
    }
    double InitialLeadOutDistance() const { return initialLeadOutDistance; }

    bool doInitialLeadOut = false;

protected:
    double initialLeadOutDistance = 1.75;
};
