#pragma once
// The number of extra layers laid on top of a large-format outline part.
#include "Baskel/Params/IXMLSavable.h"
#include "Baskel/QUORCore/QUORCoreExport.h"

class QUORCORE_EXPORT QUORTopLayerableParams : public IXMLSavable
{
public:
    static std::wstring const className;

    QUORTopLayerableParams() = default;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    void SetNumTopLayers(int count) { quorNumTopLayers = count; }
    int GetNumTopLayers() const { return quorNumTopLayers; }

protected:
    // Named apart from the generic top-layer count.
    int quorNumTopLayers = 0;
};
