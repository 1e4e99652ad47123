#pragma once
// Brings stored large-format planar-slice parameter files to the current layout. The legacy conversion keeps
// five legacy values that the version-1 layout has no place for; the version-2 update of the same converter
// puts them where the current layout wants them.
#include "Baskel/QUORCore/Params/QUORParameterConverter.h"

class QUORCORE_EXPORT QUORPlanarSliceParameterConverter : public QUORParameterConverter
{
public:
    explicit QUORPlanarSliceParameterConverter(CString const& path);
    QUORPlanarSliceParameterConverter(QUORPlanarSliceParameterConverter const&) = default;
    ~QUORPlanarSliceParameterConverter() override;

    // Legacy file to a version-1 document, with two unsuffixed spiral groups (boundary first).
    std::wstring ConvertToOrvexForMastercam2019() override;
    // Version 2: the spirals told apart, the controllers of the fill split into fill and bridges, the fill
    // style folded into the fill.
    std::wstring UpdateToParamV2() override;
    // Version 3: the void overlap from the void bead width and the long-narrow width, (w - n) / (2 w). A width
    // that is not a number throws boost::bad_lexical_cast and leaves the file as it was.
    std::wstring ConvertToOrvexForMastercam2021() override;

    // The legacy keys whose values the legacy conversion keeps for the version-2 update.
    static std::vector<std::wstring> CarriedLegacyKeys();

protected:
    // Names the first two spiral groups of the file "_Boundary" and the next two "_Fill", at the text level,
    // before the key map merges them.
    virtual void ModifyXMLDuplicatesToParamV2();
};
