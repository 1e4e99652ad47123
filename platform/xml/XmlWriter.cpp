/*
 * Builds XML text in a UTF-8 buffer in memory and hands it to the caller's stream only on Flush. A
 * stack of the qualified names of open elements supplies the end tags, and a flag tells whether
 * the newest start tag still lacks its closing bracket. Attributes need that flag set; text or a
 * child element clears it by writing the bracket, and an end tag that finds it set uses the short
 * form instead. Names are checked before anything is appended, so a refused name leaves buffer and
 * state as they were.
 */
#include "platform/xml/XmlWriter.h"

#include "platform/win/WideText.h"

#include <string>
#include <vector>

namespace
{
// Each wchar_t arrives here as one whole code point. A lone surrogate value such as 0xD83D lies
// between the ranges that end at 0xD7FF and start at 0xE000, and so becomes U+FFFD.
void AppendXmlChar(std::string& out, char32_t c)
{
    bool valid = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                 (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    // A character that XML cannot carry is written as the replacement character, so the document stays
    // readable.
    if (!valid)
        c = 0xFFFD;
    winstub::AppendUtf8(out, c);
}

void AppendEscaped(std::string& out, wchar_t const* text, bool attribute)
{
    for (wchar_t const* p = text; *p; ++p)
    {
        switch (*p)
        {
        case L'&':
            out += "&amp;";
            break;
        case L'<':
            out += "&lt;";
            break;
        // Escaping this in text too means that the sequence "]]>", which XML forbids in character
        // data, cannot appear.
        case L'>':
            out += "&gt;";
            break;
        case L'"':
            out += attribute ? "&quot;" : "\"";
            break;
        // Attribute values keep their white space only as references; the reader normalises the rest to
        // blanks.
        case L'\t':
            out += attribute ? "&#x9;" : "\t";
            break;
        case L'\n':
            out += attribute ? "&#xA;" : "\n";
            break;
        // A reader turns a raw carriage return into a line feed, even in element text, so it is
        // written as a reference in both cases.
        case L'\r':
            out += "&#xD;";
            break;
        default:
            AppendXmlChar(out, static_cast<char32_t>(*p));
        }
    }
}

bool IsValidName(wchar_t const* name)
{
    if (!name || !*name)
        return false;
    for (wchar_t const* p = name; *p; ++p)
    {
        wchar_t c = *p;
        // Digits, '-', '.' and 0xB7 may follow but not lead: "a-1" passes, "1a" does not.
        bool ok = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_' || c == L':' ||
                  c >= 0xC0 ||
                  (p != name && ((c >= L'0' && c <= L'9') || c == L'-' || c == L'.' || c == 0xB7));
        if (!ok)
            return false;
    }
    return true;
}

class Writer final : public IXmlWriter
{
public:
    HRESULT SetOutput(std::ostream* stream) override
    {
        m_stream = stream;
        m_buffer.clear();
        m_open.clear();
        m_inStartTag = false;
        return S_OK;
    }

    HRESULT WriteStartElement(wchar_t const* prefix, wchar_t const* localName, wchar_t const*) override
    {
        std::wstring name;
        HRESULT hr = QualifiedName(prefix, localName, name);
        if (FAILED(hr))
            return hr;
        // The parent gets its '>' only after the new name has passed; closing it earlier would end
        // its attributes even when this call fails.
        CloseStartTag();
        m_buffer += '<';
        AppendEscaped(m_buffer, name.c_str(), false);
        m_open.push_back(std::move(name));
        m_inStartTag = true;
        return S_OK;
    }

    HRESULT WriteAttributeString(wchar_t const* prefix, wchar_t const* localName, wchar_t const*,
                                 wchar_t const* value) override
    {
        if (!m_inStartTag)
            return E_UNEXPECTED;
        std::wstring name;
        HRESULT hr = QualifiedName(prefix, localName, name);
        if (FAILED(hr))
            return hr;
        m_buffer += ' ';
        AppendEscaped(m_buffer, name.c_str(), false);
        m_buffer += "=\"";
        AppendEscaped(m_buffer, value ? value : L"", true);
        m_buffer += '"';
        return S_OK;
    }

    HRESULT WriteString(wchar_t const* text) override
    {
        if (m_open.empty())
            return E_UNEXPECTED;
        CloseStartTag();
        // Null counts as empty text, but the start tag is already closed by now, so the element
        // ends as "<E></E>" and not as "<E/>".
        AppendEscaped(m_buffer, text ? text : L"", false);
        return S_OK;
    }

    HRESULT WriteEndElement() override
    {
        if (m_open.empty())
            return E_UNEXPECTED;
        if (m_inStartTag)
        {
            m_buffer += "/>";
            m_inStartTag = false;
        }
        else
        {
            m_buffer += "</";
            AppendEscaped(m_buffer, m_open.back().c_str(), false);
            m_buffer += '>';
        }
        m_open.pop_back();
        return S_OK;
    }

    HRESULT Flush() override
    {
        if (!m_stream)
            return E_UNEXPECTED;
        m_stream->write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
        m_stream->flush();
        // Only the text is dropped; the open elements and the start tag flag stay, so writing can
        // go on after a Flush.
        m_buffer.clear();
        return m_stream->good() ? S_OK : E_FAIL;
    }

private:
    static HRESULT QualifiedName(wchar_t const* prefix, wchar_t const* localName, std::wstring& name)
    {
        if (!IsValidName(localName) || (prefix && *prefix && !IsValidName(prefix)))
            return E_INVALIDARG;
        name = prefix && *prefix ? std::wstring(prefix) + L":" + localName : std::wstring(localName);
        return S_OK;
    }

    void CloseStartTag()
    {
        if (m_inStartTag)
        {
            m_buffer += '>';
            m_inStartTag = false;
        }
    }

    std::ostream* m_stream = nullptr;
    std::string m_buffer;
    std::vector<std::wstring> m_open;
    bool m_inStartTag = false;
};
} // namespace

std::unique_ptr<IXmlWriter> CreateXmlWriter()
{
    return std::make_unique<Writer>();
}
