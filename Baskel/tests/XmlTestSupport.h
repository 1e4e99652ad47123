#pragma once
// Round trips of parameter objects through XML text, as the document owners drive them.
#include "platform/win/DebugOutput.h"
#include "platform/xml/XmlLite.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace xmltest
{
template <typename T> std::string Exported(T& object, std::wstring const& suffix = L"")
{
    std::ostringstream out;
    auto writer = CreateXmlWriter();
    writer->SetOutput(&out);
    object.T::Export(*writer, suffix);
    writer->Flush();
    return out.str();
}

// A reader standing on the document's first node, as the owner leaves it before calling the root's Import.
inline std::unique_ptr<IXmlReader> ReaderOn(std::string const& document)
{
    auto reader = CreateXmlReader();
    reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
    reader->SetInput(document);
    reader->Read(nullptr);
    return reader;
}

template <typename T> void Imported(T& object, std::string const& document, std::wstring const& suffix = L"")
{
    auto reader = ReaderOn(document);
    object.T::Import(*reader, suffix);
}

// The local name of the node the reader stands on ("" for none).
inline std::wstring CurrentName(IXmlReader& reader)
{
    wchar_t const* name = nullptr;
    reader.GetLocalName(&name, nullptr);
    return name ? name : L"";
}
} // namespace xmltest
