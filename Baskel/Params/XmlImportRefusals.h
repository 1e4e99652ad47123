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

// An attribute or child element that no reader of its element took: a misspelt name, whose value is
// silently not used. The attribute's element, its name and text, or the element's name (value empty, child
// true), and its line.
struct XmlUnreadName
{
    std::wstring element;
    std::wstring name;
    std::wstring value;
    bool child = false;
    uint32_t line = 0;
};

// Collects the refusals of the imports run on its thread while it lives, and the names no reader took; an
// inner collector takes them while it lives.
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

    // The attributes and child elements of the imported elements that no reader took, in document order.
    std::vector<XmlUnreadName> Unread() const;
    // One line per name: ControllerParams travelSped="750" (line 1) is read by no parameter set
    std::wstring UnreadText() const;

    // Whether a collector lives on this thread.
    static bool Collecting();

private:
    friend BASKEL_EXPORT void RefuseXmlValue(std::wstring const&, IXMLSavable::AttributeMap const&,
                                             std::wstring const&);
    friend BASKEL_EXPORT void NoteXmlMapElement(IXMLSavable::AttributeMap const&, std::wstring const&, uint32_t,
                                                uint32_t);
    friend BASKEL_EXPORT void NoteXmlAttributeLine(IXMLSavable::AttributeMap const&, std::wstring const&,
                                                   std::wstring const&, uint32_t);
    friend BASKEL_EXPORT void NoteXmlAttributeRead(IXMLSavable::AttributeMap const&, std::wstring const&);
    friend BASKEL_EXPORT void NoteXmlChildSkipped(std::wstring const&, std::wstring const&, uint32_t);

    // One element as the imports met it (by its place in the document, since more than one reader may fill
    // a map of it): its attributes with their texts and lines, and those some reader took.
    struct ElementRead
    {
        std::wstring element;
        uint32_t line = 0;
        uint32_t column = 0;
        std::vector<std::pair<std::wstring, std::wstring>> attributes;
        std::vector<uint32_t> lines;
        std::vector<bool> read;
    };

    XmlImportRefusals* m_outer;
    std::vector<XmlImportRefusal> m_list;
    std::vector<ElementRead> m_elements;
    std::vector<XmlUnreadName> m_skippedChildren;
};

// Reports that the attribute's value, present in the map, was refused for the reason; the field keeps its
// value. Nothing is reported for an attribute the map does not hold, or without a collector.
BASKEL_EXPORT void RefuseXmlValue(std::wstring const& name, IXMLSavable::AttributeMap const& map,
                                  std::wstring const& reason);

// Where a filled map's attributes stand (its element, the element's line and column), noted by the attribute
// reading while a collector lives, so that a refusal can name its element and line and the names no reader
// takes can be told.
BASKEL_EXPORT void NoteXmlMapElement(IXMLSavable::AttributeMap const& map, std::wstring const& element,
                                     uint32_t line, uint32_t column);
BASKEL_EXPORT void NoteXmlAttributeLine(IXMLSavable::AttributeMap const& map, std::wstring const& name,
                                        std::wstring const& value, uint32_t line);
// That a reader looked the attribute up in the map (whether or not the map holds it).
BASKEL_EXPORT void NoteXmlAttributeRead(IXMLSavable::AttributeMap const& map, std::wstring const& name);
// That a child element of the parent was passed over with its subtree, no reader taking it.
BASKEL_EXPORT void NoteXmlChildSkipped(std::wstring const& parent, std::wstring const& child, uint32_t line);
