#pragma once
// The common base of the large-format parameter-file converters: the legacy key prefixes, the element groups
// that the legacy conversions of all three kinds write, and the edits of the key map that the version
// updates make.
//
// Every step that rewrites a file first reads it completely (ReadParameterFile); a file that cannot be
// opened or parsed to its end is left as it is and the step returns the empty text, so that no half-read
// document replaces it. The updates carry every "version" attribute through as it stands: the operation
// that asked for the conversion reloads the result and saves it with the current version.
#include "Baskel/Params/ParameterConverter.h"
#include "Baskel/QUORCore/QUORCoreExport.h"

class QUORCORE_EXPORT QUORParameterConverter : public ParameterConverter
{
public:
    // Keeps a reference to the caller's path, which must outlive the converter.
    explicit QUORParameterConverter(CString const& path);
    QUORParameterConverter(QUORParameterConverter const&) = default;
    ~QUORParameterConverter() override;

    std::wstring ConvertToOrvexForMastercam2019() override = 0;
    std::wstring UpdateToParamV2() override = 0;

    // Key prefixes of the legacy layout.
    static std::wstring const A;   // the operation
    static std::wstring const P;   // the planar-slice operation
    static std::wstring const B;   // its boundary passes
    static std::wstring const BQ;  // their process
    static std::wstring const BP;  // their large-format process values
    static std::wstring const F;   // its fill passes
    static std::wstring const FS;  // their fill style
    static std::wstring const FQ;  // its large-format part
    static std::wstring const FQA; // the fill style's process
    static std::wstring const FP;  // its large-format process values

protected:
    // One element of a composed document: attributes in order, then children.
    struct Element
    {
        std::wstring name;
        std::vector<std::pair<std::wstring, std::wstring>> attributes;
        std::vector<Element> children;

        Element& Attribute(std::wstring attributeName, std::wstring value);
        Element& Child(Element child);
        // One line: attribute values escaped; " />" closes an element without children.
        std::wstring Text() const;
    };

    // Opens, parses and releases the file; true when the document was read to its end and gave values.
    bool ReadParameterFile();
    // Writes the text over the file; the empty text writes nothing. Returns the text when it was written,
    // else the empty text.
    std::wstring WriteDocument(std::wstring const& text);

    // The value rules of the legacy conversions.
    std::wstring Verbatim(std::wstring const& key) { return GetParameter(key); }
    std::wstring LowerCased(std::wstring const& key) { return LowerCase(GetParameter(key)); }
    std::wstring BlankToComma(std::wstring const& key) { return SpaceToChar(GetParameter(key), L','); }
    // The percentage divided by 100 in its shortest exact text; missing, empty or unreadable gives "0".
    std::wstring PercentToRatio(std::wstring const& key) { return PercentTextToRatio(GetParameter(key)); }
    static std::wstring PercentTextToRatio(std::wstring const& percent);

    // The groups shared by the legacy conversions, from the legacy values of the key map.
    Element ToolpathBlock(std::wstring const& source, std::wstring doToolpath);
    Element SmoothingElement();
    Element StartStopElement();
    Element ControllerBlock(std::wstring const& name, std::wstring const& process,
                            std::wstring const& travel);
    Element PullBackElement();
    Element CornerStartElement();
    Element SeamGuideElement();
    Element ProcessElement();
    Element RaftElement();
    Element EngineBlock();
    Element SlicerElement(bool slicingSolids);
    // The outline passes of the outline and surface-outline documents, with the controller named so.
    Element OutlineToolpathGroup(std::wstring const& controllerName);

    // Key-map edits of the version updates; texts match at the start of a key, character by character.
    // Adds the key unless it is present.
    void InsertKey(std::wstring const& key, std::wstring const& value);
    // For every key beginning with from, adds the key with from replaced by to (present keys stay).
    void CopyKeys(std::wstring const& from, std::wstring const& to);
    // The same, removing the source entries; a moved value whose new key is present is dropped.
    void MoveKeys(std::wstring const& from, std::wstring const& to);
    void SetKey(std::wstring const& key, std::wstring const& value) { m_parameterMap[key] = value; }
    void RemoveKey(std::wstring const& key) { m_parameterMap.erase(key); }
};
