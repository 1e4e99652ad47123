#pragma once
// How extra stock is put on top of the part: by expanding each layer, by adding layers on top, or both.
#include "Baskel/Params/IXMLSavable.h"

class BASKEL_EXPORT TopLayerableParams : public IXMLSavable
{
public:
    static std::wstring const className;

    TopLayerableParams() = default;

    // Also reads the older "applyToTopLayerOnly" form when "stockOnTopOption" is missing or unreadable.
    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    int GetNumTopLayers() const { return numTopLayers; }
    StockOnTopOption GetStockOnTopOption() { return stockOnTopOption; }
    void SetNumTopLayers(int count) { numTopLayers = count; }
    void SetStockOnTopOption(StockOnTopOption option) { stockOnTopOption = option; }
    bool ExpandEachLayerForStock() const { return stockOnTopOption != StockOnTopOption::addLayers; }
    bool AddExtraLayers() const { return stockOnTopOption != StockOnTopOption::expandLayers; }

protected:
    int numTopLayers = 0;
    StockOnTopOption stockOnTopOption = StockOnTopOption::addLayers;
};
