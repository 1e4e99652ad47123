#pragma once
// The lines the operation commands write to the shared log, only while logging is on.
#include "Dravin/DravinGeneric/DravinGenericExport.h"

#include <functional>
#include <string>

namespace DravinGeneric
{
// The separator line that opens a command.
inline constexpr wchar_t const* kLogSeparator = L"===============================";

void LogLine(std::wstring const& text);
// A step's line, "Pass: " or "Fail: " before it.
void LogLine(std::wstring const& text, bool pass);

// Test hook: sees every line as it is written (pass: 1 passed, 0 failed, -1 a plain line); empty removes it.
DRAVINGENERIC_EXPORT void SetLogListener(std::function<void(std::wstring const& text, int pass)> listener);
} // namespace DravinGeneric
