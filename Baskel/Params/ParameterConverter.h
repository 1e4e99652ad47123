#pragma once
// In-place migration of older parameter files. The base detects the parameter version of a file, chooses the
// conversion steps, reads a document into a flat map from key paths to values, edits that map by rules and
// writes it back as XML; one subclass per operation type supplies the steps.
//
// A key path is the local names of the elements from the root down to an attribute's element, each followed
// by a hyphen, then the attribute's local name: "AMOpParams-PlanarSliceOp-BoundaryParams-numBeads".
//
// A step reads the file (OpenFile, CreateXMLReader, FillParameterMap), builds the new document from the map,
// calls Release so that the file is closed, writes the text with WriteXML and returns the text written, or
// the empty string when nothing was written.
#include "Baskel/BaskelExport.h"
#include "platform/ui/CString.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class IStream;
class IXmlReader;

enum ConversionResult
{
    NoConversion = 0,    // no step ran, or the steps that ran wrote nothing
    Converted = 1,       // a step replaced the file with a new document
    VersionNotFound = 2, // the file shows no version, the version 0, or one above 1000
    ConversionFailed = 3 // a step could not write its document; the file is as it was before that step
};

class BASKEL_EXPORT ParameterConverter
{
public:
    using ParameterMap = std::unordered_map<std::wstring, std::wstring>;
    using Rules = std::vector<std::pair<std::wstring, std::wstring>>;

    // One map entry prepared for writing: the key path split at every hyphen, and the value.
    struct Key
    {
        std::vector<std::wstring> names;
        std::wstring value;
    };

    // Keeps a reference to the caller's path, which must outlive the converter.
    explicit ParameterConverter(CString const& path);
    // Shares the path, copies both maps; the copy holds no stream and no reader.
    ParameterConverter(ParameterConverter const& other);
    ParameterConverter& operator=(ParameterConverter const&) = delete;
    virtual ~ParameterConverter();

    // Detects the version and runs the steps for it: 1 runs UpdateToParamV2 and then
    // ConvertToOrvexForMastercam2021, 2 runs ConvertToOrvexForMastercam2021, 3 and above run nothing.
    // Never runs ConvertToOrvexForMastercam2019 (the caller decides on that one). A file that cannot be read
    // throws std::ios_base::failure.
    ConversionResult UpdateToCurrentParamVersion();

    // Turns a file of the pre-version format into a version-1 document.
    virtual std::wstring ConvertToOrvexForMastercam2019() = 0;
    // Brings a version-2 file to the current format; the base has no such step and writes nothing.
    virtual std::wstring ConvertToOrvexForMastercam2021();
    // Updates a version-1 file to version 2.
    virtual std::wstring UpdateToParamV2() = 0;

protected:
    // A read stream on the path; false (and no stream) when the file cannot be opened.
    bool OpenFile();
    // A reader over the stream that refuses document type declarations; false when it has no input.
    bool CreateXMLReader(IStream* stream);
    // Replaces the parameter map by the attributes of the document; the first value of a key wins. Reading
    // stops silently at the first error, keeping what was read before it.
    void FillParameterMap(IXmlReader* reader);
    // Releases the stream and then the reader.
    void Release();

    // Copies, then moves, then removes entries. An entry matches a rule when its key begins with the rule's
    // first text; its new key is the key with the first text, read as an ECMAScript regular expression,
    // replaced by the second (a replacement format). Adding never overwrites a present key. A removal takes
    // out the first entry (in the map's order) whose key begins with its text. Always true.
    bool ModifyParameterMap(Rules copies, Rules moves, std::vector<std::wstring> removals);
    // The parameter map as XML text: one element per distinct key path, siblings sorted by name (UTF-16
    // code units), no declaration, no line breaks. An empty map gives the empty string.
    std::wstring ConvertMapToXML();
    std::wstring MapKeysToXML(std::vector<Key> keys);
    // Replaces the file at the path by the text and a line break, as UTF-8. The text goes to a new file in
    // the same folder, which replaces the original only when every write and the close succeeded; otherwise
    // the new file is removed, the original stays as it was, and the answer is false.
    bool WriteXML(std::wstring const& text);
    // The version from the first attribute version="N" of an element start tag (a name ending in "version"
    // after a non-word character or at its start, double quotes, no blanks around the equals sign; N its
    // leading digits); -1 when there is none or N is above 1000. The XML declaration, processing
    // instructions, comments, character data and document type declarations are not searched. Throws
    // std::ios_base::failure when the file cannot be read.
    int DetectXMLVersionInFile();

    std::wstring GetParameter(std::wstring const& key);
    std::wstring GetParameter(wchar_t const* key);
    std::wstring FindValue(ParameterMap map, std::wstring key);
    std::wstring LowerCase(std::wstring const& text);
    std::wstring SpaceToChar(std::wstring const& text, wchar_t c);

    CString const& m_path;
    IStream* m_stream = nullptr;
    std::unique_ptr<IXmlReader> m_reader;
    ParameterMap m_parameterMap;
    // Values that one step keeps for a later step on the same converter; the base only creates and copies it.
    ParameterMap m_carriedMap;

private:
    // Writes that failed since the last UpdateToCurrentParamVersion began.
    int m_failedWrites = 0;
};
