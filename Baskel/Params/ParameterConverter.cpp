/*
 * Brings a stored parameter file to a later version by flattening its XML into a map of
 * hyphen-joined keys, rearranging the keys there and writing the nesting out again.
 * UpdateToCurrentParamVersion reads the version from the raw text and picks the steps. Loading
 * goes through OpenFile, CreateXMLReader and FillParameterMap in that order, then
 * ModifyParameterMap changes the shared map, and ConvertMapToXML and WriteXML turn it back into a
 * file. WriteXML counts its failures in m_failedWrites, from which the update decides its result.
 */
#include "Baskel/Params/ParameterConverter.h"

// GCC 12 reports a variable of <regex>'s automaton as maybe uninitialised when the sanitizers are on; it is not.
// Clang has no such warning (and would reject the unknown name).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "platform/win/FileSystem.h"
#include "platform/win/ShellStream.h"
#include "platform/win/WholeFile.h"
#include "platform/win/WideText.h"
#include "platform/xml/XmlLite.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <regex>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace
{
bool StartsWith(std::wstring const& text, std::wstring const& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool IsWordChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// An attribute that names the parameter version: its name is "version" or ends in it after a non-word
// character (as the word boundary of the stored files' rule has it).
bool IsVersionName(std::string_view name)
{
    constexpr std::string_view word = "version";
    if (name.size() < word.size() || name.substr(name.size() - word.size()) != word)
        return false;
    // "version" and "param-version" pass, while "subversion" and "my_version" do not, since a
    // letter or an underscore stands before the word.
    return name.size() == word.size() ||
           !IsWordChar(static_cast<unsigned char>(name[name.size() - word.size() - 1]));
}

// The version in the text: the leading digits of the first double-quoted version attribute of an element
// start tag, or -1. Declarations, processing instructions, comments and character data are stepped over, as
// are attribute values, so that no text inside them is taken for an attribute.
int FindVersionInStartTags(std::string_view text)
{
    std::size_t const n = text.size();
    std::size_t i = 0;
    // A missing end marker moves i to the end of the text, which ends the scan with -1.
    auto skipPast = [&](std::string_view end, std::size_t from)
    {
        std::size_t const at = text.find(end, from);
        i = at == std::string_view::npos ? n : at + end.size();
    };
    while (i < n)
    {
        std::size_t const lt = text.find('<', i);
        if (lt == std::string_view::npos)
            break;
        i = lt + 1;
        std::string_view const rest = text.substr(i);
        if (rest.starts_with("!--"))
        {
            // The search starts behind the three characters of "!--", so that the opening dashes
            // cannot serve as closing ones too. Comments and CDATA have to be tested before the
            // plain "!" below, which would match them as well.
            skipPast("-->", i + 3);
            continue;
        }
        if (rest.starts_with("![CDATA["))
        {
            skipPast("]]>", i + 8);
            continue;
        }
        if (rest.starts_with("?"))
        {
            skipPast("?>", i + 1);
            continue;
        }
        if (rest.starts_with("!"))
        {
            // A document type declaration, with its internal subset and quoted literals.
            int depth = 0;
            // A '>' that closes an entity declaration inside the brackets is met at depth 1 and
            // passed; the one after the ']' is met at depth 0 and ends the declaration.
            while (i < n)
            {
                char const c = text[i];
                if (c == '"' || c == '\'')
                {
                    std::size_t const close = text.find(c, i + 1);
                    i = close == std::string_view::npos ? n : close + 1;
                    continue;
                }
                ++i;
                if (c == '[')
                    ++depth;
                else if (c == ']' && depth > 0)
                    --depth;
                else if (c == '>' && depth == 0)
                    break;
            }
            continue;
        }
        if (rest.starts_with("/"))
        {
            skipPast(">", i);
            continue;
        }
        // A start tag: the element name, then its attributes up to '>'.
        while (i < n && !IsBlank(static_cast<unsigned char>(text[i])) && text[i] != '>' && text[i] != '/' &&
               text[i] != '<')
            ++i;
        while (i < n)
        {
            char const c = text[i];
            if (IsBlank(static_cast<unsigned char>(c)) || c == '/')
            {
                ++i;
                continue;
            }
            if (c == '>')
            {
                ++i;
                break;
            }
            if (c == '<')
                break; // unfinished tag: the next markup starts here
            std::size_t const nameStart = i;
            while (i < n && !IsBlank(static_cast<unsigned char>(text[i])) && text[i] != '=' &&
                   text[i] != '>' && text[i] != '/' && text[i] != '<' && text[i] != '"' && text[i] != '\'')
                ++i;
            std::string_view const name = text.substr(nameStart, i - nameStart);
            if (i < n && text[i] == '=')
            {
                // Name, equals sign and double quote have to be adjacent: version="2" counts,
                // while version='2' or a blank around the equals sign is passed over.
                if (i + 1 < n && text[i + 1] == '"' && IsVersionName(name))
                {
                    std::size_t d = i + 2;
                    long value = 0;
                    bool digits = false;
                    while (d < n && text[d] >= '0' && text[d] <= '9')
                    {
                        // The cap at 100000 keeps a long run of digits from overflowing and still
                        // lies above the limit of 1000 tested below, so such a value gives -1. For
                        // "2.5" the scan stops at the dot and returns 2; without a leading digit
                        // the search goes on to later attributes.
                        value = std::min(value * 10 + (text[d] - '0'), 100000L);
                        digits = true;
                        ++d;
                    }
                    if (digits)
                        return value <= 1000 ? static_cast<int>(value) : -1;
                }
                ++i;
                while (i < n && IsBlank(static_cast<unsigned char>(text[i])))
                    ++i;
            }
            if (i < n && (text[i] == '"' || text[i] == '\''))
            {
                std::size_t const close = text.find(text[i], i + 1);
                i = close == std::string_view::npos ? n : close + 1;
            }
            else if (i == nameStart)
                ++i; // a character that starts nothing
        }
    }
    return -1;
}

// "Root-Child-size" gives "Root", "Child" and "size", and an empty key gives one empty part. A
// hyphen within a name would be split just the same, so the names joined into a key must be free
// of hyphens.
std::vector<std::wstring> SplitAtHyphens(std::wstring const& key)
{
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    for (;;)
    {
        std::size_t const hyphen = key.find(L'-', start);
        if (hyphen == std::wstring::npos)
        {
            parts.push_back(key.substr(start));
            return parts;
        }
        parts.push_back(key.substr(start, hyphen - start));
        start = hyphen + 1;
    }
}

void AppendEscaped(std::wstring& out, std::wstring const& value)
{
    for (wchar_t c : value)
    {
        // These three are enough for a value inside double quotes; '>' and the apostrophe may
        // stand there as they are.
        if (c == L'&')
            out += L"&amp;";
        else if (c == L'<')
            out += L"&lt;";
        else if (c == L'"')
            out += L"&quot;";
        else
            out += c;
    }
}

bool WriteAll(int fd, std::string const& bytes)
{
    return winstub::WriteFully(fd, bytes.data(), bytes.size()) == 0;
}
} // namespace

ParameterConverter::ParameterConverter(CString const& path) : m_path(path) {}

// A copy takes the path and both maps but not the open stream or the reader, so it has to open the
// file for itself.
ParameterConverter::ParameterConverter(ParameterConverter const& other)
    : m_path(other.m_path), m_parameterMap(other.m_parameterMap), m_carriedMap(other.m_carriedMap)
{
}

ParameterConverter::~ParameterConverter() = default;

ConversionResult ParameterConverter::UpdateToCurrentParamVersion()
{
    m_failedWrites = 0;
    int const version = DetectXMLVersionInFile();
    if (version == -1 || version == 0)
        return VersionNotFound;
    bool wrote = false;
    if (version == 1)
    {
        wrote = !UpdateToParamV2().empty();
        // A version-1 file that could not be updated must not be taken for a version-2 one.
        if (m_failedWrites > 0)
            return ConversionFailed;
    }
    // The call stands to the left of || so that it runs even when the first step has already
    // written. A version-1 file goes through both steps, a version-2 file only through this one,
    // and a higher version ends as NoConversion.
    if (version == 1 || version == 2)
        wrote = !ConvertToOrvexForMastercam2021().empty() || wrote;
    if (m_failedWrites > 0)
        return ConversionFailed;
    return wrote ? Converted : NoConversion;
}

std::wstring ParameterConverter::ConvertToOrvexForMastercam2021()
{
    return std::wstring();
}

bool ParameterConverter::OpenFile()
{
    if (m_stream)
    {
        m_stream->Release();
        m_stream = nullptr;
    }
    return SUCCEEDED(SHCreateStreamOnFileW(m_path.GetString(), STGM_READ, &m_stream)) && m_stream != nullptr;
}

bool ParameterConverter::CreateXMLReader(IStream* stream)
{
    m_reader = CreateXmlReader();
    if (!m_reader)
        return false;
    // With this setting a document type declaration is an error for the reader, so no entities get
    // expanded.
    m_reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
    if (stream == nullptr)
        return false;
    std::string bytes;
    char buffer[1 << 16];
    for (;;)
    {
        ULONG read = 0;
        HRESULT const hr = stream->Read(buffer, sizeof buffer, &read);
        if (FAILED(hr))
            return false;
        // Appended before the end test, because the last read may deliver part of the buffer
        // together with S_FALSE.
        bytes.append(buffer, read);
        if (hr == S_FALSE || read == 0)
            break;
    }
    return SUCCEEDED(m_reader->SetInput(bytes));
}

void ParameterConverter::FillParameterMap(IXmlReader* reader)
{
    m_parameterMap.clear();
    if (reader == nullptr)
        return;
    // The key prefix of the open elements ("Root-Child-"), and where each element's part of it begins.
    std::wstring prefix;
    std::vector<std::size_t> starts;
    XmlNodeType type = XmlNodeType_None;
    // The loop ends at the end of the document and likewise at a parse error; the map then holds
    // what was read so far.
    while (reader->Read(&type) == S_OK)
    {
        if (type == XmlNodeType_EndElement)
        {
            if (!starts.empty())
            {
                prefix.resize(starts.back());
                starts.pop_back();
            }
            continue;
        }
        if (type != XmlNodeType_Element)
            continue;
        wchar_t const* name = nullptr;
        uint32_t length = 0;
        if (FAILED(reader->GetLocalName(&name, &length)) || name == nullptr)
            return;
        bool const empty = reader->IsEmptyElement();
        starts.push_back(prefix.size());
        prefix.append(name, length);
        prefix += L'-';
        for (HRESULT hr = reader->MoveToFirstAttribute(); hr == S_OK; hr = reader->MoveToNextAttribute())
        {
            wchar_t const* attribute = nullptr;
            wchar_t const* value = nullptr;
            uint32_t attributeLength = 0, valueLength = 0;
            if (FAILED(reader->GetLocalName(&attribute, &attributeLength)) || attribute == nullptr ||
                FAILED(reader->GetValue(&value, &valueLength)) || value == nullptr)
                return;
            // For an element Child with size="3" inside Root the prefix is "Root-Child-", and the
            // entry is "Root-Child-size" with the value "3". An element without attributes leaves
            // no entry.
            m_parameterMap.emplace(prefix + std::wstring(attribute, attributeLength),
                                   std::wstring(value, valueLength));
        }
        reader->MoveToElement();
        if (empty)
        {
            // An empty element has no end node that would take its part off the prefix, so that
            // happens here.
            prefix.resize(starts.back());
            starts.pop_back();
        }
    }
}

void ParameterConverter::Release()
{
    if (m_stream)
    {
        m_stream->Release();
        m_stream = nullptr;
    }
    m_reader.reset();
}

bool ParameterConverter::ModifyParameterMap(Rules copies, Rules moves, std::vector<std::wstring> removals)
{
    // Copies read this snapshot and are inserted only after the moves, so a key that is moved can
    // still be copied from its old name, and the moves do not touch the copies.
    ParameterMap const snapshot = m_parameterMap;
    std::vector<std::pair<std::wstring, std::wstring>> copied;
    for (auto const& [from, to] : copies)
    {
        std::wregex const pattern(from, std::regex::ECMAScript);
        for (auto const& [key, value] : snapshot)
        {
            if (StartsWith(key, from))
                copied.emplace_back(std::regex_replace(key, pattern, to), value);
        }
    }
    for (auto const& [from, to] : moves)
    {
        std::wregex const pattern(from, std::regex::ECMAScript);
        std::vector<std::pair<std::wstring, std::wstring>> moved;
        for (auto it = m_parameterMap.begin(); it != m_parameterMap.end();)
        {
            if (StartsWith(it->first, from))
            {
                // Renamed entries are put back only after the loop. Inserted at once, a key that
                // still starts with the old prefix, as when "A-" becomes "A-B-", could be visited
                // and renamed again. A later move does see the results of the earlier ones.
                moved.emplace_back(std::regex_replace(it->first, pattern, to), std::move(it->second));
                it = m_parameterMap.erase(it);
            }
            else
                ++it;
        }
        for (auto& [key, value] : moved)
            m_parameterMap.emplace(std::move(key), std::move(value));
    }
    for (auto& [key, value] : copied)
        m_parameterMap.emplace(std::move(key), std::move(value));
    for (auto const& removal : removals)
    {
        auto const it = std::find_if(m_parameterMap.begin(), m_parameterMap.end(),
                                     [&](auto const& entry) { return StartsWith(entry.first, removal); });
        if (it != m_parameterMap.end())
            m_parameterMap.erase(it);
    }
    return true;
}

std::wstring ParameterConverter::ConvertMapToXML()
{
    std::vector<Key> keys;
    keys.reserve(m_parameterMap.size());
    for (auto const& [key, value] : m_parameterMap)
        keys.push_back(Key{SplitAtHyphens(key), value});
    return MapKeysToXML(std::move(keys));
}

// The keys "A-x" with value 1 and "A-B-y" with value 2 form two groups with the paths A and A, B.
// The first writes A with x="1" and leaves it open, because the next path continues it; the second
// writes B with y="2" as an empty element, and the last loop closes A.
std::wstring ParameterConverter::MapKeysToXML(std::vector<Key> keys)
{
    // Every key names an element by its parts but the last and an attribute of it by the last part; a key of
    // one part names only an element. Sorting the element paths part by part puts every element right before
    // its descendants, so one pass with a stack of open elements writes the nesting (and merges siblings of
    // one name) without recursing as deep as the keys are long.
    struct Entry
    {
        // Compared as UTF-16 units, so the order does not depend on the width of wchar_t.
        std::vector<std::u16string> order;
        Key const* key;
        std::size_t pathLength;
    };
    std::vector<Entry> entries;
    entries.reserve(keys.size());
    for (Key const& key : keys)
    {
        if (key.names.empty())
            continue;
        // A key of three parts has a path of two. The length is at least 1, so length - 1 below
        // cannot wrap around.
        std::size_t const pathLength = key.names.size() == 1 ? 1 : key.names.size() - 1;
        Entry entry{{}, &key, pathLength};
        entry.order.reserve(pathLength);
        for (std::size_t i = 0; i < pathLength; ++i)
            entry.order.push_back(winstub::WideToUtf16(key.names[i]));
        entries.push_back(std::move(entry));
    }
    // Stable, so the attributes of one element come out in the order in which their keys were
    // passed.
    std::stable_sort(entries.begin(), entries.end(),
                     [](Entry const& a, Entry const& b) { return a.order < b.order; });

    std::wstring out;
    // Points into the names held by keys, which must stay unchanged until the stack is empty.
    std::vector<std::wstring const*> open;
    for (std::size_t begin = 0; begin < entries.size();)
    {
        std::size_t end = begin + 1;
        while (end < entries.size() && entries[end].order == entries[begin].order)
            ++end;
        std::vector<std::wstring> const& path = entries[begin].key->names;
        std::size_t const length = entries[begin].pathLength;

        std::size_t common = 0;
        while (common < open.size() && common < length && *open[common] == path[common])
            ++common;
        // The group's own element is left out of the shared part, because its start tag is written
        // below in any case; only its ancestors may stay open.
        common = std::min(common, length - 1);
        for (; open.size() > common; open.pop_back())
            out += L"</" + *open.back() + L">";
        for (std::size_t i = common; i + 1 < length; ++i)
        {
            out += L"<" + path[i] + L">";
            open.push_back(&path[i]);
        }
        out += L"<" + path[length - 1];
        for (std::size_t i = begin; i < end; ++i)
        {
            Key const& key = *entries[i].key;
            if (key.names.size() < 2)
                continue;
            out += L" " + key.names.back() + L"=\"";
            AppendEscaped(out, key.value);
            out += L"\"";
        }
        std::vector<std::u16string> const& order = entries[begin].order;
        // Looking at the next group is enough, as the sorting puts descendants directly behind
        // their element.
        bool const hasContent = end < entries.size() && entries[end].order.size() > order.size() &&
                                std::equal(order.begin(), order.end(), entries[end].order.begin());
        if (hasContent)
        {
            out += L">";
            open.push_back(&path[length - 1]);
        }
        else
            out += L" />";
        begin = end;
    }
    for (; !open.empty(); open.pop_back())
        out += L"</" + *open.back() + L">";
    return out;
}

bool ParameterConverter::WriteXML(std::wstring const& text)
{
    std::filesystem::path const target = winstub::ToPath(m_path.GetString());
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    // The temporary file lies in the target's folder because rename cannot cross file systems.
    // Until the rename the target keeps its old text, so a failed write does not damage it.
    std::string name = ".";
    name += target.filename().string();
    name += ".XXXXXX";
    std::string temporary = (folder / name).string();
    int const fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
    {
        ++m_failedWrites;
        return false;
    }
    // The new file keeps the permissions of the one it replaces.
    struct stat original
    {
    };
    bool ok = true;
    // A target that does not exist yet is no failure; the new file then keeps the mode that
    // mkostemp gave it. Anything but a regular file is refused.
    if (::stat(target.c_str(), &original) == 0)
        ok = S_ISREG(original.st_mode) && ::fchmod(fd, original.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, winstub::WideToUtf8(text) + "\r\n");
    // The data has to reach the disk before the rename, or a crash could leave the target's name
    // on incomplete content.
    ok = ok && ::fsync(fd) == 0;
    // close stands first so that the descriptor is closed after a failure too, and its own error
    // also counts.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok)
    {
        ::unlink(temporary.c_str());
        ++m_failedWrites;
    }
    return ok;
}

int ParameterConverter::DetectXMLVersionInFile()
{
    // The system's reason with the path: "iostream error" alone left a person guessing (it was the limit of
    // open files).
    auto const unreadable = [this](int code)
    {
        // A stream can fail without setting errno; EIO then stands in for 0, which would read as
        // success.
        return std::ios_base::failure("cannot read the parameter file " +
                                          winstub::WideToUtf8(m_path.GetString()),
                                      std::error_code(code ? code : EIO, std::generic_category()));
    };
    std::ifstream in(winstub::ToPath(m_path.GetString()), std::ios::binary);
    if (!in)
        throw unreadable(errno);
    std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw unreadable(errno);
    return FindVersionInStartTags(text);
}

std::wstring ParameterConverter::GetParameter(std::wstring const& key)
{
    auto const it = m_parameterMap.find(key);
    // A missing key and a key with an empty value give the same result.
    return it == m_parameterMap.end() ? std::wstring() : it->second;
}

std::wstring ParameterConverter::GetParameter(wchar_t const* key)
{
    // A wstring must not be built from a null pointer, so null is looked up as an empty key.
    return GetParameter(std::wstring(key ? key : L""));
}

std::wstring ParameterConverter::FindValue(ParameterMap map, std::wstring key)
{
    for (auto const& [name, value] : map)
    {
        if (name == key)
            return value;
    }
    return std::wstring();
}

std::wstring ParameterConverter::LowerCase(std::wstring const& text)
{
    std::wstring out = text;
    for (wchar_t& c : out)
    {
        // Only A to Z change, whatever the locale; accented and other letters stay as they are.
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return out;
}

std::wstring ParameterConverter::SpaceToChar(std::wstring const& text, wchar_t c)
{
    std::wstring out = text;
    // Replaces the plain space only; tabs and line breaks remain.
    std::replace(out.begin(), out.end(), L' ', c);
    return out;
}
