/*
 * Decodes a whole document into wide text once, then delivers one node per Read by moving a cursor
 * over that text. SetInput comes first, since it decodes and resets the state. Read calls Advance,
 * which clears the old node, looks at the characters under m_pos and hands over to the parser for
 * that markup; the parser fills the node fields and moves m_pos only on success. The getters look
 * at those fields, or at one attribute while m_attr selects it. m_open supplies depths and end-tag
 * matching, and parse failures go through Fail, which makes them stick.
 */
#include "platform/xml/XmlReader.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Accepts the characters XML 1.0 allows: surrogates, U+FFFE, U+FFFF and the controls below U+0020
// other than tab, line feed and carriage return are out. Decode and ResolveReference both ask
// here, so a forbidden character cannot slip in as a numeric reference.
bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

bool IsSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r';
}

bool IsNameStart(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_' || c == L':' || c >= 0xC0;
}

bool IsNameChar(wchar_t c)
{
    return IsNameStart(c) || (c >= L'0' && c <= L'9') || c == L'-' || c == L'.' || c == 0xB7;
}

// Decodes the document into wide characters. Decoding stops at the first invalid sequence or character;
// 'complete' tells whether the whole input was decoded, so the parser fails only when it gets there.
std::wstring Decode(std::string_view bytes, bool& complete)
{
    std::wstring out;
    complete = true;
    auto const* b = reinterpret_cast<unsigned char const*>(bytes.data());
    std::size_t n = bytes.size(), i = 0;
    bool utf16 = false, bigEndian = false;
    // A byte-order mark selects the encoding and is dropped, so the text proper starts at index 0,
    // where the XML declaration is expected. Without a mark the bytes are read as UTF-8.
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        i = 3;
    else if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF)))
    {
        utf16 = true;
        bigEndian = b[0] == 0xFE;
        i = 2;
    }
    // A character takes at least one byte, so n characters are always room enough.
    out.reserve(n);
    // Hands back what was decoded before the fault, so that the nodes ahead of it can still be
    // read.
    auto fail = [&]
    {
        complete = false;
        return out;
    };
    if (utf16)
    {
        auto unit = [&](std::size_t at) -> char32_t
        { return bigEndian ? (char32_t(b[at]) << 8) | b[at + 1] : (char32_t(b[at + 1]) << 8) | b[at]; };
        while (i < n)
        {
            if (i + 1 >= n)
                return fail();
            char32_t c = unit(i);
            i += 2;
            // A low surrogate without a high one before it skips this branch and is refused by
            // IsXmlChar below.
            if (c >= 0xD800 && c <= 0xDBFF)
            {
                if (i + 1 >= n)
                    return fail();
                char32_t low = unit(i);
                if (low < 0xDC00 || low > 0xDFFF)
                    return fail();
                i += 2;
                // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            }
            if (!IsXmlChar(c))
                return fail();
            // Relies on a wchar_t that holds a whole code point, as on Linux.
            out += static_cast<wchar_t>(c);
        }
        return out;
    }
    while (i < n)
    {
        unsigned char lead = b[i];
        char32_t c;
        int extra;
        if (lead < 0x80)
        {
            c = lead;
            extra = 0;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            c = lead & 0x1F;
            extra = 1;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            c = lead & 0x0F;
            extra = 2;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            c = lead & 0x07;
            extra = 3;
        }
        else
            return fail();
        // The sequence is cut off by the end of the input; checked first so that the loop below
        // stays inside the buffer.
        if (extra > 0 && i + static_cast<std::size_t>(extra) >= n)
            return fail();
        for (int k = 1; k <= extra; ++k)
        {
            unsigned char cont = b[i + static_cast<std::size_t>(k)];
            if ((cont & 0xC0) != 0x80)
                return fail();
            c = (c << 6) | (cont & 0x3F);
        }
        // The smallest value that needs each length, indexed by the number of continuation bytes.
        // Anything lower is an overlong form: C0 AF decodes to 0x2F, which is below 0x80, and is
        // refused.
        static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (c < minimum[extra] || (c >= 0xD800 && c <= 0xDFFF) || !IsXmlChar(c))
            return fail();
        out += static_cast<wchar_t>(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

class Reader final : public IXmlReader
{
public:
    // Answers S_OK even when the bytes cannot be decoded; that fault appears once Read gets to it.
    // A depth limit set earlier through SetProperty stays in force.
    HRESULT SetInput(std::string_view bytes) override
    {
        m_text = Decode(bytes, m_complete);
        m_pos = 0;
        m_error = S_OK;
        m_eof = false;
        m_rootSeen = false;
        m_open.clear();
        m_trackPos = 0;
        m_trackLine = 1;
        m_trackLineStart = 0;
        m_hasInput = true;
        ClearNode();
        return S_OK;
    }

    HRESULT SetProperty(XmlReaderProperty property, std::intptr_t value) override
    {
        switch (property)
        {
        case XmlReaderProperty_DtdProcessing:
            return value == DtdProcessing_Prohibit ? S_OK : E_INVALIDARG;
        case XmlReaderProperty_MaxElementDepth:
            // With a limit of 0 no element with content could open, and a negative value would
            // wrap in the cast to an unsigned size.
            if (value < 1)
                return E_INVALIDARG;
            m_maxDepth = static_cast<std::size_t>(value);
            return S_OK;
        }
        return E_INVALIDARG;
    }

    HRESULT Read(XmlNodeType* nodeType) override
    {
        // The type is handed out whatever the result: on a failure or at the end it is
        // XmlNodeType_None, because the node has been cleared.
        HRESULT hr = Advance();
        if (nodeType)
            *nodeType = m_type;
        return hr;
    }

    HRESULT GetNodeType(XmlNodeType* nodeType) const override
    {
        if (!nodeType)
            return E_INVALIDARG;
        *nodeType = m_attr >= 0 ? XmlNodeType_Attribute : m_type;
        return S_OK;
    }

    HRESULT GetLocalName(wchar_t const** name, uint32_t* length) const override
    {
        std::wstring const& q = m_attr >= 0 ? m_attrs[static_cast<std::size_t>(m_attr)].name : m_name;
        // Keeps what follows the last colon, so x:item gives item. The result points into the
        // stored name's tail and is therefore still null-terminated.
        std::size_t colon = q.rfind(L':');
        std::size_t start = colon == std::wstring::npos ? 0 : colon + 1;
        return Give(q.c_str() + start, q.size() - start, name, length);
    }

    HRESULT GetQualifiedName(wchar_t const** name, uint32_t* length) const override
    {
        std::wstring const& q = m_attr >= 0 ? m_attrs[static_cast<std::size_t>(m_attr)].name : m_name;
        return Give(q.c_str(), q.size(), name, length);
    }

    HRESULT GetValue(wchar_t const** value, uint32_t* length) const override
    {
        std::wstring const& v = m_attr >= 0 ? m_attrs[static_cast<std::size_t>(m_attr)].value : m_value;
        return Give(v.c_str(), v.size(), value, length);
    }

    HRESULT GetDepth(uint32_t* depth) const override
    {
        if (!depth)
            return E_INVALIDARG;
        *depth = m_depth + (m_attr >= 0 ? 1u : 0u);
        return S_OK;
    }

    // Asks about m_type and not the attribute cursor, so the answer is the same while standing on
    // one of the element's attributes.
    bool IsEmptyElement() const override { return m_type == XmlNodeType_Element && m_empty; }
    bool IsEOF() const override { return m_eof; }

    HRESULT GetLineNumber(uint32_t* line) const override
    {
        if (!line)
            return E_INVALIDARG;
        *line = m_attr >= 0 ? m_attrs[static_cast<std::size_t>(m_attr)].line : m_line;
        return S_OK;
    }

    HRESULT GetLinePosition(uint32_t* position) const override
    {
        if (!position)
            return E_INVALIDARG;
        *position = m_attr >= 0 ? m_attrs[static_cast<std::size_t>(m_attr)].column : m_column;
        return S_OK;
    }

    HRESULT GetAttributeCount(uint32_t* count) const override
    {
        if (!count)
            return E_INVALIDARG;
        *count = static_cast<uint32_t>(m_attrs.size());
        return S_OK;
    }

    HRESULT MoveToFirstAttribute() override
    {
        if (m_attrs.empty())
            return S_FALSE;
        m_attr = 0;
        return S_OK;
    }

    // From the node itself this goes to the first attribute, so a loop can do with this call
    // alone. On the last attribute it answers S_FALSE and stays there.
    HRESULT MoveToNextAttribute() override
    {
        if (m_attrs.empty())
            return S_FALSE;
        if (m_attr < 0)
        {
            m_attr = 0;
            return S_OK;
        }
        if (static_cast<std::size_t>(m_attr) + 1 >= m_attrs.size())
            return S_FALSE;
        ++m_attr;
        return S_OK;
    }

    HRESULT MoveToElement() override
    {
        if (m_attr < 0)
            return S_FALSE;
        m_attr = -1;
        return S_OK;
    }

private:
    struct Attribute
    {
        std::wstring name;
        std::wstring value;
        uint32_t line;
        uint32_t column;
    };

    // The text pointer is required, while the length may be null.
    static HRESULT Give(wchar_t const* text, std::size_t size, wchar_t const** out, uint32_t* length)
    {
        if (!out)
            return E_INVALIDARG;
        *out = text;
        if (length)
            *length = static_cast<uint32_t>(size);
        return S_OK;
    }

    // Wipes the current node only; the text cursor, the open elements and the stored error are
    // untouched.
    void ClearNode()
    {
        m_type = XmlNodeType_None;
        m_name.clear();
        m_value.clear();
        m_attrs.clear();
        m_attr = -1;
        m_depth = 0;
        m_empty = false;
        m_line = 0;
        m_column = 0;
    }

    // The reader stays on the position of the fault, so that its line and column say where the document
    // went wrong.
    HRESULT Fail(HRESULT hr, std::size_t at)
    {
        m_error = hr;
        // Must come before Locate, since it zeroes the line and column that Locate fills in.
        ClearNode();
        Locate(std::min(at, m_text.size()), m_line, m_column);
        return hr;
    }

    // The failure for running out of decoded text: the input ended, or it held an undecodable byte there.
    HRESULT EndFailure() { return Fail(m_complete ? MX_E_INPUTEND : MX_E_ENCODING, m_text.size()); }

    void Locate(std::size_t pos, uint32_t& line, uint32_t& column)
    {
        if (pos < m_trackPos)
        {
            m_trackPos = 0;
            m_trackLine = 1;
            m_trackLineStart = 0;
        }
        for (; m_trackPos < pos; ++m_trackPos)
        {
            if (m_text[m_trackPos] == L'\n')
            {
                ++m_trackLine;
                m_trackLineStart = m_trackPos + 1;
            }
        }
        line = m_trackLine;
        column = static_cast<uint32_t>(pos - m_trackLineStart + 1);
    }

    bool StartsWith(std::size_t pos, std::wstring_view s) const
    {
        // The first test keeps the subtraction from wrapping, and compare from throwing, when pos
        // lies beyond the text.
        return m_text.size() >= pos && m_text.size() - pos >= s.size() &&
               m_text.compare(pos, s.size(), s) == 0;
    }

    // On success pos stands after the name. On failure pos and name are unchanged, so the caller
    // can report the spot or see that the text ran out.
    bool ParseName(std::size_t& pos, std::wstring& name) const
    {
        if (pos >= m_text.size() || !IsNameStart(m_text[pos]))
            return false;
        std::size_t start = pos;
        while (pos < m_text.size() && IsNameChar(m_text[pos]))
            ++pos;
        name.assign(m_text, start, pos - start);
        return true;
    }

    void SkipSpace(std::size_t& pos) const
    {
        while (pos < m_text.size() && IsSpace(m_text[pos]))
            ++pos;
    }

    // Appends the text of a reference that starts at pos (on '&'); false for an unknown or malformed one.
    bool ResolveReference(std::size_t& pos, std::wstring& out) const
    {
        std::size_t end = m_text.find(L';', pos);
        // The semicolon may be at most 12 places after the ampersand; the longest plain form,
        // &#x10FFFF; has it at 9. Every failure leaves pos on the ampersand, which is where the
        // caller reports it.
        if (end == std::wstring::npos || end - pos > 12)
            return false;
        std::wstring_view ref(m_text.data() + pos + 1, end - pos - 1);
        wchar_t c = 0;
        if (ref == L"lt")
            c = L'<';
        else if (ref == L"gt")
            c = L'>';
        else if (ref == L"amp")
            c = L'&';
        else if (ref == L"quot")
            c = L'"';
        else if (ref == L"apos")
            c = L'\'';
        else if (ref.size() >= 2 && ref[0] == L'#')
        {
            // Only a lower-case x marks hexadecimal; an upper-case one is then met as a bad
            // decimal digit.
            bool hex = ref[1] == L'x';
            std::size_t i = hex ? 2 : 1;
            if (i >= ref.size())
                return false;
            char32_t v = 0;
            for (; i < ref.size(); ++i)
            {
                wchar_t d = ref[i];
                int digit = d >= L'0' && d <= L'9'          ? d - L'0'
                            : hex && d >= L'a' && d <= L'f' ? d - L'a' + 10
                            : hex && d >= L'A' && d <= L'F' ? d - L'A' + 10
                                                            : -1;
                if (digit < 0)
                    return false;
                // Example: #x41 gives 4 * 16 + 1 = 65, the letter A. Testing the range after each
                // digit keeps v from overflowing, however many digits follow.
                v = v * (hex ? 16 : 10) + static_cast<char32_t>(digit);
                if (v > 0x10FFFF)
                    return false;
            }
            if (!IsXmlChar(v))
                return false;
            c = static_cast<wchar_t>(v);
        }
        else
            return false;
        out += c;
        pos = end + 1;
        return true;
    }

    HRESULT Advance()
    {
        // A stored failure wins over everything else, and only SetInput clears it.
        if (FAILED(m_error))
            return m_error;
        if (!m_hasInput)
            return Fail(E_UNEXPECTED, 0);
        if (m_eof)
            return S_FALSE;
        ClearNode();
        std::size_t pos = m_pos;
        if (pos >= m_text.size())
        {
            // The decoded text ran out between nodes. An undecodable byte is blamed first;
            // otherwise this is a proper end only if a root was seen and nothing is still open.
            if (!m_complete)
                return Fail(MX_E_ENCODING, pos);
            if (!m_open.empty() || !m_rootSeen)
                return Fail(MX_E_INPUTEND, pos);
            m_eof = true;
            return S_FALSE;
        }
        Locate(pos, m_line, m_column);
        // Taken before a start tag adds its name to m_open, so the root gets 0 and its children 1.
        m_depth = static_cast<uint32_t>(m_open.size());
        if (m_text[pos] != L'<')
            return ParseText(pos);
        // The order counts: the comment, CDATA and DOCTYPE openings have to be tried before the
        // bare exclamation mark, which would turn them into syntax errors, and whatever is left is
        // taken as a start tag.
        if (StartsWith(pos, L"<?"))
            return ParseProcessingInstruction(pos);
        if (StartsWith(pos, L"<!--"))
            return ParseComment(pos);
        if (StartsWith(pos, L"<![CDATA["))
            return ParseCData(pos);
        if (StartsWith(pos, L"<!DOCTYPE"))
            return Fail(WC_E_DTDPROHIBITED, pos);
        if (StartsWith(pos, L"<!"))
            return Fail(WC_E_SYNTAX, pos);
        if (StartsWith(pos, L"</"))
            return ParseEndTag(pos);
        return ParseStartTag(pos);
    }

    // Gathers one run up to the next opening bracket or the end of the text. A run cut short by
    // the end is still delivered; if elements are open, the following Read fails.
    HRESULT ParseText(std::size_t pos)
    {
        std::size_t const start = pos;
        bool onlySpace = true;
        while (pos < m_text.size() && m_text[pos] != L'<')
        {
            wchar_t c = m_text[pos];
            if (c == L'&')
            {
                // When the ampersand is the last character decoded before a bad byte, the encoding
                // is at fault and not the reference.
                if (!ResolveReference(pos, m_value))
                    return Fail(pos + 1 >= m_text.size() && !m_complete ? MX_E_ENCODING : WC_E_ENTITYREF,
                                pos);
                // A reference counts as content even if it stands for a blank, so the node becomes
                // Text and is refused outside the root.
                onlySpace = false;
                continue;
            }
            // The end mark of a CDATA section may not stand raw in text. The start + 2 bound keeps
            // the look-back inside this run.
            if (c == L'>' && pos >= start + 2 && m_text.compare(pos - 2, 2, L"]]") == 0)
                return Fail(WC_E_SYNTAX, pos - 2);
            onlySpace = onlySpace && IsSpace(c);
            // Line ends are reported as line feeds, as every XML reader does.
            if (c == L'\r')
            {
                m_value += L'\n';
                if (pos + 1 < m_text.size() && m_text[pos + 1] == L'\n')
                    ++pos;
            }
            else
                m_value += c;
            ++pos;
        }
        // Only white space may stand before or after the root element.
        if (m_open.empty() && !onlySpace)
            return Fail(WC_E_SYNTAX, start);
        m_type = onlySpace ? XmlNodeType_Whitespace : XmlNodeType_Text;
        m_pos = pos;
        return S_OK;
    }

    HRESULT ParseProcessingInstruction(std::size_t pos)
    {
        std::size_t p = pos + 2;
        if (!ParseName(p, m_name))
            return p >= m_text.size() ? EndFailure() : Fail(WC_E_SYNTAX, p);
        // Setting bit 0x20 folds ASCII case: X (0x58) becomes x (0x78). Every spelling of the name
        // is thus reserved, but only the lower-case one passes the next test.
        bool reserved = m_name.size() == 3 && (m_name[0] | 0x20) == L'x' && (m_name[1] | 0x20) == L'm' &&
                        (m_name[2] | 0x20) == L'l';
        if (reserved)
        {
            // Only the very first node may be the declaration.
            if (pos != 0 || m_name != L"xml")
                return Fail(WC_E_SYNTAX, pos);
            bool unused = false;
            HRESULT hr = ParseAttributes(p, L"?>", unused);
            if (FAILED(hr))
                return hr;
            m_type = XmlNodeType_XmlDeclaration;
            m_pos = p;
            return S_OK;
        }
        std::size_t end = m_text.find(L"?>", p);
        if (end == std::wstring::npos)
            return EndFailure();
        // The target name has to be followed by white space or directly by the end mark.
        if (p < end && !IsSpace(m_text[p]))
            return Fail(WC_E_SYNTAX, p);
        SkipSpace(p);
        // Blanks before the data are dropped, those after it are kept. Without data p equals end
        // and the value is empty.
        m_value.assign(m_text, p, end > p ? end - p : 0);
        m_type = XmlNodeType_ProcessingInstruction;
        m_pos = end + 2;
        return S_OK;
    }

    HRESULT ParseComment(std::size_t pos)
    {
        std::size_t start = pos + 4;
        // Two hyphens may occur only as part of the end mark. In <!--a--> the search starts at 4
        // and finds them at 5, so the value is "a" and reading goes on at 8.
        std::size_t end = m_text.find(L"--", start);
        if (end == std::wstring::npos)
            return EndFailure();
        // If the hyphens are the last two characters, the text ran out before the mark could be
        // completed.
        if (!StartsWith(end, L"-->"))
            return end + 2 >= m_text.size() ? EndFailure() : Fail(WC_E_SYNTAX, end);
        m_value.assign(m_text, start, end - start);
        m_type = XmlNodeType_Comment;
        m_pos = end + 3;
        return S_OK;
    }

    HRESULT ParseCData(std::size_t pos)
    {
        // Character data belongs inside an element, so even an empty section is refused outside
        // the root.
        if (m_open.empty())
            return Fail(WC_E_SYNTAX, pos);
        std::size_t start = pos + 9;
        std::size_t end = m_text.find(L"]]>", start);
        if (end == std::wstring::npos)
            return EndFailure();
        // Copied as it stands: ampersands and brackets have no meaning here.
        m_value.assign(m_text, start, end - start);
        m_type = XmlNodeType_CDATA;
        m_pos = end + 3;
        return S_OK;
    }

    HRESULT ParseEndTag(std::size_t pos)
    {
        std::size_t p = pos + 2;
        if (!ParseName(p, m_name))
            return p >= m_text.size() ? EndFailure() : Fail(WC_E_SYNTAX, p);
        SkipSpace(p);
        if (p >= m_text.size())
            return EndFailure();
        if (m_text[p] != L'>')
            return Fail(WC_E_SYNTAX, p);
        // Compares the names as written, prefix included. The fault is placed on the start of the
        // tag, not on its name.
        if (m_open.empty() || m_open.back() != m_name)
            return Fail(WC_E_ELEMENTMATCH, pos);
        // Reported at the depth of the children, then the element is closed.
        m_depth = static_cast<uint32_t>(m_open.size());
        // m_name keeps its own copy, so the name can still be read after the pop.
        m_open.pop_back();
        m_type = XmlNodeType_EndElement;
        m_pos = p + 1;
        return S_OK;
    }

    HRESULT ParseStartTag(std::size_t pos)
    {
        std::size_t p = pos + 1;
        if (!ParseName(p, m_name))
            return p >= m_text.size() ? EndFailure() : Fail(WC_E_SYNTAX, p);
        // With nothing open this tag would begin a second root.
        if (m_open.empty() && m_rootSeen)
            return Fail(WC_E_MULTIPLEROOTS, pos);
        HRESULT hr = ParseAttributes(p, L"/>", m_empty);
        if (FAILED(hr))
            return hr;
        if (!m_empty)
        {
            // Example: with a limit of 2 and two elements open, a third one with content fails. A
            // self-closing element is not pushed and so is not measured.
            if (m_open.size() >= m_maxDepth)
                return Fail(MX_E_NESTING, pos);
            m_open.push_back(m_name);
        }
        // Set for a self-closing root too, so that such an element alone makes a complete
        // document.
        m_rootSeen = true;
        m_type = XmlNodeType_Element;
        m_pos = p;
        return S_OK;
    }

    // Reads attributes up to the closing text (">" or "/>" for elements, "?>" for the declaration) and leaves
    // pos after it.
    HRESULT ParseAttributes(std::size_t& pos, std::wstring_view close, bool& selfClosed)
    {
        // Only an element may also end with a plain closing bracket; for the declaration
        // selfClosed stays false.
        bool element = close == L"/>";
        selfClosed = false;
        for (;;)
        {
            std::size_t before = pos;
            SkipSpace(pos);
            if (pos >= m_text.size())
                return EndFailure();
            if (StartsWith(pos, close))
            {
                pos += close.size();
                selfClosed = element;
                return S_OK;
            }
            if (element && m_text[pos] == L'>')
            {
                ++pos;
                return S_OK;
            }
            // No white space was skipped, so this character runs straight into the name before it.
            if (pos == before)
                return Fail(WC_E_SYNTAX, pos);
            Attribute a;
            std::size_t const attributeStart = pos;
            Locate(pos, a.line, a.column);
            if (!ParseName(pos, a.name))
                return Fail(WC_E_SYNTAX, pos);
            SkipSpace(pos);
            if (pos >= m_text.size())
                return EndFailure();
            if (m_text[pos] != L'=')
                return Fail(WC_E_SYNTAX, pos);
            ++pos;
            SkipSpace(pos);
            if (pos >= m_text.size())
                return EndFailure();
            wchar_t quote = m_text[pos];
            if (quote != L'"' && quote != L'\'')
                return Fail(WC_E_SYNTAX, pos);
            ++pos;
            for (;;)
            {
                if (pos >= m_text.size())
                    return EndFailure();
                wchar_t c = m_text[pos];
                // Only the kind of quote that opened the value ends it; the other kind is ordinary
                // text.
                if (c == quote)
                    break;
                if (c == L'<')
                    return Fail(WC_E_SYNTAX, pos);
                if (c == L'&')
                {
                    // The resolved character bypasses the normalisation below: &#10; remains a
                    // line feed, while a raw line feed becomes a blank.
                    if (!ResolveReference(pos, a.value))
                        return Fail(WC_E_ENTITYREF, pos);
                    continue;
                }
                // Attribute-value normalisation: white-space characters become blanks, CR LF one blank.
                if (c == L'\r' && pos + 1 < m_text.size() && m_text[pos + 1] == L'\n')
                    ++pos;
                // After the skip c is still the carriage return, so the pair adds a single blank.
                a.value += IsSpace(c) ? L' ' : c;
                ++pos;
            }
            ++pos;
            // Names are compared with their prefixes, and the fault is placed on the second of the
            // two.
            for (auto const& other : m_attrs)
            {
                if (other.name == a.name)
                    return Fail(WC_E_DUPLICATEATTRIBUTE, attributeStart);
            }
            m_attrs.push_back(std::move(a));
            // Stops a="1"b="2" at the b. If the text ends here, the next turn of the loop reports
            // that instead.
            if (pos < m_text.size() && !IsSpace(m_text[pos]) && !StartsWith(pos, close) &&
                !(element && m_text[pos] == L'>'))
                return Fail(WC_E_SYNTAX, pos);
        }
    }

    std::wstring m_text;
    // False when Decode stopped early; running out of m_text is then an encoding fault and not an
    // end.
    bool m_complete = true;
    bool m_hasInput = false;
    std::size_t m_pos = 0;
    HRESULT m_error = S_OK;
    bool m_eof = false;
    bool m_rootSeen = false;
    std::size_t m_maxDepth = 256;
    // Qualified names of the elements still open, the root first; its size is the depth of the
    // next node.
    std::vector<std::wstring> m_open;

    // These three belong together: m_trackLineStart is the index where line m_trackLine begins, as
    // counted up to m_trackPos. Changing one alone would falsify later positions.
    std::size_t m_trackPos = 0;
    uint32_t m_trackLine = 1;
    std::size_t m_trackLineStart = 0;

    XmlNodeType m_type = XmlNodeType_None;
    std::wstring m_name;
    std::wstring m_value;
    std::vector<Attribute> m_attrs;
    // Index into m_attrs, or -1 while the reader stands on the node itself.
    int m_attr = -1;
    uint32_t m_depth = 0;
    bool m_empty = false;
    uint32_t m_line = 0;
    uint32_t m_column = 0;
};
} // namespace

// The new reader has no input: a Read before SetInput fails with E_UNEXPECTED, and goes on failing
// until SetInput is called.
std::unique_ptr<IXmlReader> CreateXmlReader()
{
    return std::make_unique<Reader>();
}
