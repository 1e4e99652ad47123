/*
 * Composes the M3 and M5 preview texts through one shared builder; the two callers differ in their
 * post variables and in when they show values.
 */
#include "Dravin/DravinQUOR/pages/MCodePreview.h"

#include "platform/ui/CString.h"

namespace DravinQUOR
{
namespace
{
std::wstring PreviewNumber(double value)
{
    // Six decimals are written, so 12.5 becomes "12.500000".
    CString text;
    text.Format(L"%f", value);
    return text.GetString();
}

std::wstring ExtruderCodeLine(wchar_t const* code, bool valuesShown, ExtruderCodeControls const& c,
                              wchar_t const* rpmVariable, wchar_t const* timeVariable)
{
    std::wstring line = code;
    if (!valuesShown)
        return line;
    line += L" S";
    line += c.rpmAtControl ? std::wstring(rpmVariable) : PreviewNumber(c.rpm);
    if (c.delay)
        line += L" G4";
    line += L" F";
    line += c.timeAtControl ? std::wstring(timeVariable) : PreviewNumber(c.time);
    return line;
}
} // namespace

std::wstring MaterialOnPreview(ExtruderCodeControls const& prime)
{
    // The delay alone is enough to show the values: with 50 and 2 entered it gives "M3 S50.000000
    // G4 F2.000000".
    return ExtruderCodeLine(L"M3", prime.on || prime.delay, prime, L"[QUOR_M3_S]", L"[QUOR_M3_F+QUOR_M3_XF]");
}

std::wstring MaterialOffPreview(ExtruderCodeControls const& reverse)
{
    // Here the delay does not count by itself: without reverse the line stays "M5".
    return ExtruderCodeLine(L"M5", reverse.on, reverse, L"[QUOR_M5_S]", L"[QUOR_M5_F]");
}
} // namespace DravinQUOR
