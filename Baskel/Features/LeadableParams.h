#pragma once
// The lengths of the lead-in and lead-out of every segment; 0 switches a lead off.
#include "Baskel/Params/IXMLSavable.h"

class BASKEL_EXPORT LeadableParams : public IXMLSavable
{
public:
    static std::wstring const className;

    explicit LeadableParams(bool metric);

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    double GetLeadInLength() const { return leadInLength; }
    double GetLeadOutLength() const { return leadOutLength; }
    // Refuse negative lengths.
    bool SetLeadInLength(double length);
    bool SetLeadOutLength(double length);

protected:
    double leadInLength;
    double leadOutLength;
};
