/*
 * Converts between UTF-8, UTF-16 and wide strings in which one wchar_t holds a whole code point.
 * Malformed input does not stop a conversion: U+FFFD takes the place of what cannot be decoded,
 * and the work goes on behind it. The decoders check what they read, and WideToUtf8 checks each
 * character before AppendUtf8, which itself checks nothing.
 */
#include "platform/win/WideText.h"

namespace winstub
{
namespace
{
constexpr char32_t Replacement = 0xFFFD;

bool IsValidScalar(char32_t c)
{
    // The range D800 to DFFF is reserved for the halves of UTF-16 pairs and holds no characters.
    return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}
} // namespace

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        // U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::wstring Utf8ToWide(std::string const& text)
{
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = 0, n = text.size();
    while (i < n)
    {
        unsigned char b = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte tell how many bytes follow: C3 gives 1, E2 gives 2, F0
        // gives 3. A stray continuation byte such as 80 gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        // The index of the sequence's last byte must lie inside the text, or the loop below would
        // read past its end.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= n)
        {
            if (extra != 0)
            {
                out += static_cast<wchar_t>(Replacement);
                ++i;
                continue;
            }
        }
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k)
        {
            unsigned char cb = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((cb & 0xC0) != 0x80)
            {
                ok = false;
                break;
            }
            // For C3 A9 the lead leaves 3, and 3 shifted by 6 bits with 29 (hex) added is U+00E9.
            c = (c << 6) | (cb & 0x3F);
        }
        // An overlong form (a line feed or a slash in three bytes, say) would slip a character past every
        // check made on the bytes.
        char32_t const least = extra == 1 ? 0x80 : extra == 2 ? 0x800 : extra == 3 ? 0x10000 : 0;
        // E0 80 AF decodes to 2F, below the least value 800 (hex) for three bytes, and is refused.
        if (!ok || !IsValidScalar(c) || c < least)
        {
            out += static_cast<wchar_t>(Replacement);
            // Only the lead byte is skipped, so a good character behind it survives: E2 41 gives
            // U+FFFD and then A.
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string WideToUtf8(std::wstring const& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t w : text)
    {
        char32_t c = static_cast<char32_t>(w);
        AppendUtf8(out, IsValidScalar(c) ? c : Replacement);
    }
    return out;
}

std::size_t ToUtf16Units(wchar_t w, char16_t (&units)[2])
{
    char32_t c = static_cast<char32_t>(w);
    if (!IsValidScalar(c))
        c = Replacement;
    if (c < 0x10000)
    {
        units[0] = static_cast<char16_t>(c);
        return 1;
    }
    // U+1F600 leaves F600 (hex): its top 10 bits make D83D, its low 10 bits DE00.
    c -= 0x10000;
    units[0] = static_cast<char16_t>(0xD800 + (c >> 10));
    units[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    return 2;
}

std::u16string WideToUtf16(std::wstring const& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t w : text)
    {
        char16_t units[2];
        out.append(units, ToUtf16Units(w, units));
    }
    return out;
}

std::wstring Utf16ToWide(std::u16string const& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        char32_t c = text[i];
        // Only a high half directly followed by a low half is joined; a half on its own, also at
        // the end of the text, falls to the replacement below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = Replacement;
        out += static_cast<wchar_t>(c);
    }
    return out;
}
} // namespace winstub
