#pragma once
// Brings an add-in operation's stored parameter file up to date, in the driver's numbering (0 nothing to
// do, 1 converted, 2 failed). This unit holds the converters apart from the driver, whose result type shares
// the converters' name.
#include <cstdint>
#include <string>

enum class QUORConverterKind
{
    planarSlice,
    outline,
    surfaceOutline,
};

// A file of the older host's layout (legacy) is converted from it first and then updated: converted even
// when the update found nothing to do, failed when the update failed. Otherwise what the update answers.
// A version that cannot be found and a step that could not write both count as failed.
int32_t ConvertQUORParameterFile(QUORConverterKind kind, std::wstring const& path, bool legacy);
