#pragma once
// The XML writer, with XmlLite's defaults: UTF-8 without indentation or line breaks, no XML declaration
// unless asked for; an element without content is closed as "<name/>". Output is buffered until Flush.
#include "platform/win/WinTypes.h"

#include <memory>
#include <ostream>

class IXmlWriter
{
public:
    virtual ~IXmlWriter() = default;

    // The stream receives the text at Flush; it must outlive the writer or the next SetOutput.
    virtual HRESULT SetOutput(std::ostream* stream) = 0;

    // prefix and namespaceUri may be null; a namespace is not declared by the writer.
    virtual HRESULT WriteStartElement(wchar_t const* prefix, wchar_t const* localName,
                                      wchar_t const* namespaceUri) = 0;
    // Only between WriteStartElement and the element's first content.
    virtual HRESULT WriteAttributeString(wchar_t const* prefix, wchar_t const* localName,
                                         wchar_t const* namespaceUri, wchar_t const* value) = 0;
    virtual HRESULT WriteString(wchar_t const* text) = 0;
    virtual HRESULT WriteEndElement() = 0;
    // Writes the buffered text to the stream; fails when there is none or it reports an error.
    virtual HRESULT Flush() = 0;
};

std::unique_ptr<IXmlWriter> CreateXmlWriter();
