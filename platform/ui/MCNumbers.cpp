/*
 * Moves integers, reals and strings between edit boxes and the values their objects hold. Each DDX
 * function binds its box first, since Load and Store work on the box's window text, and then picks
 * one of them by the exchange's direction. A number that is malformed or out of range is kept in
 * m_refused, and the box goes back to showing the last accepted value.
 */
#include "platform/ui/MCNumbers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace
{
// Trims spaces and tabs at both ends; blank input gives an empty text, which both number boxes
// refuse.
std::wstring NumberText(std::wstring const& text)
{
    std::size_t const begin = text.find_first_not_of(L" \t");
    if (begin == std::wstring::npos)
        return {};
    std::size_t const end = text.find_last_not_of(L" \t");
    return text.substr(begin, end - begin + 1);
}
} // namespace

void MCInt::Set(int32_t value, int32_t lower, int32_t upper)
{
    m_value = value;
    SetRange(lower, upper);
}

void MCInt::SetRange(int32_t lower, int32_t upper)
{
    m_lower = lower;
    m_upper = upper;
}

void MCInt::Load()
{
    SetWindowText(std::to_wstring(m_value).c_str());
}

bool MCInt::Store()
{
    std::wstring const text = NumberText(GetWindowText());
    wchar_t* end = nullptr;
    // wcstoll reports overflow through errno, so an old error must be cleared first.
    errno = 0;
    long long const value = text.empty() ? 0 : std::wcstoll(text.c_str(), &end, 10);
    // The whole text must be consumed, so "12x" is refused. The wide type lets 3000000000 reach
    // the range check without being cut to 32 bits.
    bool const number = !text.empty() && end && *end == L'\0' && errno == 0;
    if (!number || value < m_lower || value > m_upper)
    {
        m_refused.push_back(text);
        Load();
        return false;
    }
    m_value = static_cast<int32_t>(value);
    return true;
}

void MCReal::Set(double value, double lower, double upper)
{
    m_value = value;
    SetRange(lower, upper);
}

void MCReal::SetRange(double lower, double upper)
{
    m_lower = lower;
    m_upper = upper;
}

void MCReal::Load()
{
    wchar_t text[64];
    // Fifteen significant digits show 0.1 as "0.1", without a binary rounding tail.
    std::swprintf(text, 64, L"%.15g", m_value);
    SetWindowText(text);
}

bool MCReal::Store()
{
    std::wstring const text = NumberText(GetWindowText());
    wchar_t* end = nullptr;
    double const value = text.empty() ? 0.0 : std::wcstod(text.c_str(), &end);
    // NaN must be refused here, since it would pass both range comparisons below.
    bool const number = !text.empty() && end && *end == L'\0' && std::isfinite(value);
    if (!number || value < m_lower || value > m_upper)
    {
        m_refused.push_back(text);
        Load();
        return false;
    }
    m_value = value;
    return true;
}

void DDX_MCInt(CDataExchange* exchange, int id, MCInt& box)
{
    DDX_Control(exchange, id, box);
    if (exchange->m_bSaveAndValidate)
        box.Store();
    else
        box.Load();
}

void DDX_MCReal(CDataExchange* exchange, int id, MCReal& box)
{
    DDX_Control(exchange, id, box);
    if (exchange->m_bSaveAndValidate)
        box.Store();
    else
        box.Load();
}

void MCString::Load()
{
    SetWindowText(m_value.c_str());
}

bool MCString::Store()
{
    std::wstring const text = GetWindowText();
    Set(text);
    if (text.size() <= kMaxLength)
        return true;
    // Shows the value held after Set in place of the overlong text.
    Load();
    return false;
}

void DDX_MCString(CDataExchange* exchange, int id, MCString& box)
{
    DDX_Control(exchange, id, box);
    if (exchange->m_bSaveAndValidate)
        box.Store();
    else
        box.Load();
}
