#pragma once
// The direction of a large-format lead-out: forced tangential, turned by an angle (degrees).
// The switch and the angle are read directly by the toolpath mix-in of the same stem; the defaults do not
// depend on the units.
#include "Baskel/Params/IXMLSavable.h"
#include "Baskel/QUORCore/QUORCoreExport.h"

class QUORCORE_EXPORT LeadOutDirectionableParams : public IXMLSavable
{
public:
    static std::wstring const className;

    explicit LeadOutDirectionableParams(bool metric);

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    bool forceTangential = false;
    double adjustAngle = 0.0;
};
