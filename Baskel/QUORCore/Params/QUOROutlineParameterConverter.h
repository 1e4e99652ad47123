#pragma once
// Brings stored large-format outline parameter files to the current layout.
#include "Baskel/QUORCore/Params/QUORParameterConverter.h"

class QUORCORE_EXPORT QUOROutlineParameterConverter : public QUORParameterConverter
{
public:
    explicit QUOROutlineParameterConverter(CString const& path);
    QUOROutlineParameterConverter(QUOROutlineParameterConverter const&) = default;
    ~QUOROutlineParameterConverter() override;

    // Legacy file to a version-1 document with one controller group.
    std::wstring ConvertToOrvexForMastercam2019() override;
    // Splits the controller group into the pass and the bridge controller; the result is the current layout.
    std::wstring UpdateToParamV2() override;

protected:
    // Outline files hold no duplicate groups.
    virtual void ModifyXMLDuplicatesToParamV2() {}
};
