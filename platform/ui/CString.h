#pragma once
// The wide string class of the dialogs and parameter sets. Format follows the wide MFC rules: %s and %c take
// wide arguments, %S, %hs and %hc narrow ones, %I64d a 64-bit integer.
#include <compare>
#include <string>
#include <string_view>

class CString
{
public:
    CString() = default;
    CString(wchar_t const* text) : m_text(text ? text : L"") {}
    CString(std::wstring text) : m_text(std::move(text)) {}
    CString(std::wstring_view text) : m_text(text) {}
    CString(wchar_t ch, int count = 1) : m_text(count > 0 ? static_cast<std::size_t>(count) : 0u, ch) {}

    CString& operator=(wchar_t const* text)
    {
        m_text = text ? text : L"";
        return *this;
    }

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    wchar_t const* GetString() const { return m_text.c_str(); }
    operator wchar_t const*() const { return m_text.c_str(); }
    wchar_t GetAt(int i) const { return m_text[static_cast<std::size_t>(i)]; }

    CString& operator+=(CString const& other)
    {
        m_text += other.m_text;
        return *this;
    }
    CString& operator+=(wchar_t const* text)
    {
        if (text)
            m_text += text;
        return *this;
    }
    CString& operator+=(wchar_t ch)
    {
        m_text += ch;
        return *this;
    }

    // Ordinal comparisons, as wcscmp: negative, zero or positive.
    int Compare(wchar_t const* other) const;
    int CompareNoCase(wchar_t const* other) const;

    void Format(wchar_t const* format, ...);
    // String `id` of the resource module in force; FALSE (the text emptied) when it has none.
    bool LoadString(unsigned id);

    friend CString operator+(CString a, CString const& b) { return a += b; }
    friend CString operator+(CString a, wchar_t const* b) { return a += b; }
    friend CString operator+(wchar_t const* a, CString const& b) { return CString(a) += b; }
    friend bool operator==(CString const& a, CString const& b) { return a.m_text == b.m_text; }
    friend bool operator==(CString const& a, wchar_t const* b) { return a.Compare(b) == 0; }
    friend std::strong_ordering operator<=>(CString const& a, CString const& b)
    {
        return a.m_text <=> b.m_text;
    }

private:
    std::wstring m_text;
};
