#pragma once
// The pull reader of XML documents, with XmlLite's rules: the root element is at depth 0, the children of an
// element (and the element's own end tag) one deeper; attributes are one deeper than their element; a
// self-closing element has no end node; a document type declaration is refused; attribute and text values
// have their character and predefined entity references resolved. Input is UTF-8 (with or without byte-order
// mark) or UTF-16 with a byte-order mark. Once Read fails it keeps failing with the same code; after the last
// node it answers S_FALSE.
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string_view>

enum XmlNodeType
{
    XmlNodeType_None = 0,
    XmlNodeType_Element = 1,
    XmlNodeType_Attribute = 2,
    XmlNodeType_Text = 3,
    XmlNodeType_CDATA = 4,
    XmlNodeType_ProcessingInstruction = 7,
    XmlNodeType_Comment = 8,
    XmlNodeType_DocumentType = 10,
    XmlNodeType_Whitespace = 13,
    XmlNodeType_EndElement = 15,
    XmlNodeType_XmlDeclaration = 17,
};

enum XmlReaderProperty
{
    XmlReaderProperty_DtdProcessing = 2,
    XmlReaderProperty_MaxElementDepth = 6,
};

enum DtdProcessing
{
    DtdProcessing_Prohibit = 0,
    DtdProcessing_Parse = 1,
};

// Failures of Read (values of this stand-in's own).
inline constexpr HRESULT MX_E_INPUTEND = static_cast<HRESULT>(0xC00CEE01u); // document ends inside markup
inline constexpr HRESULT MX_E_ENCODING =
    static_cast<HRESULT>(0xC00CEE02u); // invalid byte sequence or character
inline constexpr HRESULT WC_E_SYNTAX = static_cast<HRESULT>(0xC00CEE2Du);       // malformed markup
inline constexpr HRESULT WC_E_ELEMENTMATCH = static_cast<HRESULT>(0xC00CEE2Eu); // end tag does not match
inline constexpr HRESULT WC_E_DUPLICATEATTRIBUTE = static_cast<HRESULT>(0xC00CEE30u);
inline constexpr HRESULT WC_E_ENTITYREF = static_cast<HRESULT>(0xC00CEE31u); // unknown or malformed reference
inline constexpr HRESULT WC_E_DTDPROHIBITED = static_cast<HRESULT>(0xC00CEE3Au);
inline constexpr HRESULT WC_E_MULTIPLEROOTS = static_cast<HRESULT>(0xC00CEE3Bu);
inline constexpr HRESULT MX_E_NESTING = static_cast<HRESULT>(0xC00CEE3Cu); // deeper than the maximum depth

class IXmlReader
{
public:
    virtual ~IXmlReader() = default;

    // Takes a copy of the document's bytes and starts before its first node.
    virtual HRESULT SetInput(std::string_view bytes) = 0;
    // DtdProcessing accepts only DtdProcessing_Prohibit; MaxElementDepth (default 256) bounds the nesting.
    virtual HRESULT SetProperty(XmlReaderProperty property, std::intptr_t value) = 0;

    // Moves to the next node: S_OK, S_FALSE at the end of the document, or a failure code.
    virtual HRESULT Read(XmlNodeType* nodeType) = 0;
    virtual HRESULT GetNodeType(XmlNodeType* nodeType) const = 0;
    // Names and values stay valid until the reader moves.
    virtual HRESULT GetLocalName(wchar_t const** name, uint32_t* length) const = 0;
    virtual HRESULT GetQualifiedName(wchar_t const** name, uint32_t* length) const = 0;
    virtual HRESULT GetValue(wchar_t const** value, uint32_t* length) const = 0;
    virtual HRESULT GetDepth(uint32_t* depth) const = 0;
    virtual bool IsEmptyElement() const = 0;
    virtual bool IsEOF() const = 0;
    // Where the current node (or attribute) starts, or after a failure the fault: line and position from 1.
    virtual HRESULT GetLineNumber(uint32_t* line) const = 0;
    virtual HRESULT GetLinePosition(uint32_t* position) const = 0;

    virtual HRESULT GetAttributeCount(uint32_t* count) const = 0;
    // S_OK when moved, S_FALSE when there is no (further) attribute.
    virtual HRESULT MoveToFirstAttribute() = 0;
    virtual HRESULT MoveToNextAttribute() = 0;
    virtual HRESULT MoveToElement() = 0;
};

std::unique_ptr<IXmlReader> CreateXmlReader();
