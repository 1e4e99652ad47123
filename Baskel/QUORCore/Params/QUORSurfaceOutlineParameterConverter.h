#pragma once
// Brings stored large-format surface-outline parameter files to the current layout.
#include "Baskel/QUORCore/Params/QUORParameterConverter.h"

class QUORCORE_EXPORT QUORSurfaceOutlineParameterConverter : public QUORParameterConverter
{
public:
    explicit QUORSurfaceOutlineParameterConverter(CString const& path);
    QUORSurfaceOutlineParameterConverter(QUORSurfaceOutlineParameterConverter const&) = default;
    ~QUORSurfaceOutlineParameterConverter() override;

    // Legacy file to a version-1 document whose controller group is already the pass controller.
    std::wstring ConvertToOrvexForMastercam2019() override;
    // Rewrites the document in the key map's form; no value changes.
    std::wstring UpdateToParamV2() override;

protected:
    // Surface-outline files hold no duplicate groups.
    virtual void ModifyXMLDuplicatesToParamV2() {}
};
