#pragma once
// The values that parameter imports keep out of their objects: a text that does not read as the attribute's
// type, an unknown word, a value outside the limits an import keeps. The imports stay lenient (the object
// keeps its value); a caller that wants to say what was kept out collects the refusals while it imports.
#include "Baskel/BaskelExport.h"
#include "Baskel/Params/IXMLSavable.h"

#include <cstdint>
#include <string>
#include <vector>

// The element and attribute as the document names them, the value's text, why it was refused ("is not a
// number") and the line of the attribute (0 when not known).
struct XmlImportRefusal
{
    std::wstring element;
    std::wstring attribute;
    std::wstring value;
    std::wstring reason;
    uint32_t line = 0;
};

// Collects the refusals of the imports run on its thread while it lives; an inner collector takes them
// while it lives.
class BASKEL_EXPORT XmlImportRefusals
{
public:
    XmlImportRefusals();
    ~XmlImportRefusals();
    XmlImportRefusals(XmlImportRefusals const&) = delete;
    XmlImportRefusals& operator=(XmlImportRefusals const&) = delete;

    std::vector<XmlImportRefusal> const& List() const { return m_list; }
    // One line per refusal: ToolpathEngineParams layerHeight="0" (line 3) is not a positive number
    std::wstring Text() const;

    // Whether a collector lives on this thread.
    static bool Collecting();

private:
    friend BASKEL_EXPORT void RefuseXmlValue(std::wstring const&, IXMLSavable::AttributeMap const&,
                                             std::wstring const&);

    XmlImportRefusals* m_outer;
    std::vector<XmlImportRefusal> m_list;
};

// Reports that the attribute's value, present in the map, was refused for the reason; the field keeps its
// value. Nothing is reported for an attribute the map does not hold, or without a collector.
BASKEL_EXPORT void RefuseXmlValue(std::wstring const& name, IXMLSavable::AttributeMap const& map,
                                  std::wstring const& reason);

// Where a filled map's attributes stand, noted by the attribute reading while a collector lives, so that a
// refusal can name its element and line.
BASKEL_EXPORT void NoteXmlMapElement(IXMLSavable::AttributeMap const& map, std::wstring const& element);
BASKEL_EXPORT void NoteXmlAttributeLine(IXMLSavable::AttributeMap const& map, std::wstring const& name,
                                        uint32_t line);
