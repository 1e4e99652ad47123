#pragma once
// Shared pieces of the template library's tests: a laser/powder planar-slice operation over a fresh host
// data folder, the Orvex folder's paths, an archive of chosen entries, files read whole, and the event log.
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/tests/BindingTestSupport.h"
#include "platform/host/sdk/Messages.h"
#include "platform/zip/ZipUpdateArchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

inline std::string TplRead(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<std::string> TplEntryNames(std::filesystem::path const& archive)
{
    zipstub::ZipUpdateArchive zip;
    std::vector<std::string> names;
    if (zip.Open(archive))
        for (std::size_t i = 0; i < zip.EntryCount(); ++i)
            names.push_back(zip.EntryName(i));
    return names;
}

// The event log texts between the source and the detail, "I " or "E " before them.
inline std::vector<std::wstring> TplLogTexts()
{
    std::vector<std::wstring> texts;
    for (hostsdk::HostCall const& call : hostsdk::HostCalls(L"LogMastercamEvent"))
    {
        std::wstring text = call.text.substr(call.text.find(L'\n') + 1);
        texts.push_back((call.values.at(0) == 2.0 ? L"E " : L"I ") + text.substr(0, text.rfind(L'\n')));
    }
    return texts;
}

inline MCAMOp::OperationInfo TplInfo()
{
    MCAMOp::OperationInfo info;
    info.name = L"Planar slice";
    info.ownerName = L"DravinQUOR";
    info.regenEntry = L"QUORPSliceRegen";
    info.process = 1;
    info.strategy = 1;
    return info;
}

class TemplateLibraryFixture : public BindingTest
{
protected:
    std::filesystem::path Orvex() const { return DataFolder() / "Orvex"; }
    std::filesystem::path Archive() const { return Orvex() / "Orvex Operations.zip"; }
    std::filesystem::path Stream() const { return Orvex() / "Temp" / "Stream"; }
    // An archive of the named entries, each holding its own name, or the text given for it.
    void WriteTemplates(std::vector<std::string> const& names, std::vector<std::string> const& contents = {})
    {
        std::filesystem::remove(Archive());
        zipstub::ZipUpdateArchive zip;
        ASSERT_TRUE(zip.Open(Archive()));
        for (std::size_t i = 0; i < names.size(); ++i)
        {
            std::string const content = i < contents.size() ? contents[i] : names[i];
            zip.AddStored(names[i], std::vector<char>(content.begin(), content.end()));
        }
        ASSERT_TRUE(zip.WriteBack());
    }
    std::unique_ptr<MCAMOp> NewOp() { return std::make_unique<MCAMOp>(TplInfo(), m_params); }

    TestEngineParams m_params{OperationType::laserPowder};
};
