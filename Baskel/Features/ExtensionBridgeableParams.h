#pragma once
// The length by which pass ends are extended at bridges. Its BridgeableParams base is written and read by the
// owning parameter set as an element of its own, next to this one.
#include "Baskel/Features/BridgeableParams.h"

class BASKEL_EXPORT ExtensionBridgeableParams : public virtual BridgeableParams
{
public:
    static std::wstring const className;

    explicit ExtensionBridgeableParams(bool metric);

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    // Refuses negative lengths.
    bool SetBridgeExtension(double length);
    double GetBridgeExtension() const { return passExtension; }

protected:
    double passExtension = 0.0;
};
