#include "Dravin/DravinQUOR/operations/QUORParameterConversion.h"

#include "Baskel/QUORCore/Params/QUOROutlineParameterConverter.h"
#include "Baskel/QUORCore/Params/QUORPlanarSliceParameterConverter.h"
#include "Baskel/QUORCore/Params/QUORSurfaceOutlineParameterConverter.h"

#include <memory>

namespace
{
constexpr int32_t kCurrent = 0;
constexpr int32_t kConverted = 1;
constexpr int32_t kFailed = 2;

std::unique_ptr<QUORParameterConverter> MakeConverter(QUORConverterKind kind, CString const& path)
{
    switch (kind)
    {
    case QUORConverterKind::planarSlice:
        return std::make_unique<QUORPlanarSliceParameterConverter>(path);
    case QUORConverterKind::outline:
        return std::make_unique<QUOROutlineParameterConverter>(path);
    case QUORConverterKind::surfaceOutline:
        break;
    }
    return std::make_unique<QUORSurfaceOutlineParameterConverter>(path);
}

bool Failed(ConversionResult result)
{
    return result == VersionNotFound || result == ConversionFailed;
}
} // namespace

int32_t ConvertQUORParameterFile(QUORConverterKind kind, std::wstring const& path, bool legacy)
{
    // The converter keeps a reference to the path: it lives as long as the converter.
    CString const file(path.c_str());
    std::unique_ptr<QUORParameterConverter> converter = MakeConverter(kind, file);
    if (legacy)
    {
        // One converter for both steps: the planar slice carries legacy values from the first to the second.
        converter->ConvertToOrvexForMastercam2019();
        return Failed(converter->UpdateToCurrentParamVersion()) ? kFailed : kConverted;
    }
    ConversionResult const result = converter->UpdateToCurrentParamVersion();
    if (Failed(result))
        return kFailed;
    return result == Converted ? kConverted : kCurrent;
}
