/*
 * Compares, formats and loads wide strings. Format first translates the MFC format to the standard
 * one, then prints into a buffer that grows until the result fits. The stored text is replaced
 * only once the outcome is known.
 */
#include "platform/ui/CString.h"

#include "platform/ui/Resources.h"

#include <cstdarg>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace
{
// Rewrites an MFC wide format for swprintf, which reads %s and %c as narrow.
std::wstring ToStandardFormat(wchar_t const* format)
{
    std::wstring out;
    for (wchar_t const* p = format; *p;)
    {
        if (*p != L'%')
        {
            out += *p++;
            continue;
        }
        out += *p++;
        if (*p == L'%')
        {
            out += *p++;
            continue;
        }
        while (*p && std::wcschr(L"-+ #0123456789.*", *p))
            out += *p++;
        // These record an h or l standing directly before s or c. That prefix is not copied,
        // because the conversion step below decides it anew.
        bool narrow = false, wide = false;
        if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4')
        {
            // `%I64d` becomes `%lld`; I32 is simply dropped below, as a plain int has that size.
            out += L"ll";
            p += 3;
        }
        else if (p[0] == L'I' && p[1] == L'3' && p[2] == L'2')
            p += 3;
        else
        {
            while (*p && std::wcschr(L"hlLqjzt", *p))
            {
                narrow = narrow || (*p == L'h' && (p[1] == L's' || p[1] == L'c'));
                wide = wide || (*p == L'l' && (p[1] == L's' || p[1] == L'c'));
                if (!((*p == L'h' || *p == L'l') && (p[1] == L's' || p[1] == L'c')))
                    out += *p;
                ++p;
            }
        }
        // The format ended inside a specification, so there is no conversion letter to read.
        if (!*p)
            break;
        wchar_t conv = *p++;
        // `%s` becomes `%ls` and `%hs` becomes `%s`, while `%S` turns into a lower-case `%s`.
        if (conv == L's' || conv == L'c')
            out += narrow ? std::wstring(1, conv) : std::wstring(L"l") + conv;
        else if (conv == L'S' || conv == L'C')
            out += wide ? std::wstring(L"l") + static_cast<wchar_t>(std::towlower(conv))
                        : std::wstring(1, static_cast<wchar_t>(std::towlower(conv)));
        else
            out += conv;
    }
    return out;
}
} // namespace

int CString::Compare(wchar_t const* other) const
{
    return std::wcscmp(m_text.c_str(), other ? other : L"");
}

int CString::CompareNoCase(wchar_t const* other) const
{
    wchar_t const* a = m_text.c_str();
    wchar_t const* b = other ? other : L"";
    for (;; ++a, ++b)
    {
        wint_t ca = std::towlower(static_cast<wint_t>(*a)), cb = std::towlower(static_cast<wint_t>(*b));
        // Equal zeros mean both strings ended together. If one ends first, its zero ranks below
        // the other's character.
        if (ca != cb || ca == 0)
            return ca < cb ? -1 : ca > cb ? 1 : 0;
    }
}

void CString::Format(wchar_t const* format, ...)
{
    std::wstring fmt = ToStandardFormat(format ? format : L"");
    std::vector<wchar_t> buffer(256);
    for (;;)
    {
        va_list args;
        // Each attempt uses up the argument list, so it is started afresh every time round.
        va_start(args, format);
        int n = std::vswprintf(buffer.data(), buffer.size(), fmt.c_str(), args);
        va_end(args);
        if (n >= 0)
        {
            // Assigned only after printing, so an argument may point into this string's own text.
            m_text.assign(buffer.data(), static_cast<std::size_t>(n));
            return;
        }
        // swprintf does not tell the size it needs; grow until it fits, but give up on a malformed format.
        if (buffer.size() >= (std::size_t(1) << 24))
        {
            m_text.clear();
            return;
        }
        // From 256 characters, eight growths reach the limit of 2^24, so at most nine attempts are
        // made.
        buffer.resize(buffer.size() * 4);
    }
}

bool CString::LoadString(unsigned id)
{
    wchar_t text[4096];
    int const length = LoadStringW(AfxGetResourceHandle(), id, text, 4096);
    m_text.assign(text, static_cast<std::size_t>(length > 0 ? length : 0));
    return length > 0;
}
