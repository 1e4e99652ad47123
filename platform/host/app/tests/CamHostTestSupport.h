#pragma once
// A scratch folder per test, file helpers, and parameter documents made by the sets' own export.
#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "platform/win/HostFolders.h"
#include "platform/xml/XmlLite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace camhosttest
{
inline std::filesystem::path const& DataFolder()
{
    static std::filesystem::path const folder(ORVEX_TEST_DATA);
    return folder;
}

inline std::wstring BoxStl()
{
    return (DataFolder() / "box.stl").wstring();
}

// A fresh folder under the temporary folder, removed with everything in it; the host data folder points
// into it while the fixture lives.
class ScratchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device seed;
        m_folder = std::filesystem::temp_directory_path() / ("camhost-test-" + std::to_string(seed()));
        std::filesystem::create_directories(m_folder);
        winstub::SetHostDataFolder((m_folder / "data").wstring());
    }
    void TearDown() override
    {
        winstub::SetHostDataFolder(L"");
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::filesystem::path Path(std::string const& name) const { return m_folder / name; }
    std::wstring WPath(std::string const& name) const { return Path(name).wstring(); }
    std::wstring Write(std::string const& name, std::string const& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return WPath(name);
    }
    std::filesystem::path OutputFolder() const { return m_folder / "data" / "Orvex"; }

    std::filesystem::path m_folder;
};

inline std::string ReadAll(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The set's element alone, as its export writes it.
inline std::string ExportedParams(QUORPlanarSliceEngineParams& params)
{
    std::ostringstream out;
    auto writer = CreateXmlWriter();
    writer->SetOutput(&out);
    params.Export(*writer, L"");
    writer->Flush();
    return out.str();
}

// The large-format set with layers, boundary and fill beads (and the least pass) all of one size, the fill on:
// a toolpath on every layer of a part a few beads wide, where the defaults' 21 mm beads lay none.
inline std::string BeadsOfOneSizeParams(double size)
{
    QUORPlanarSliceEngineParams params(true);
    params.SetLayerHeight(size);
    for (ToolpathParams* pass : {static_cast<ToolpathParams*>(&params.GetBoundaryParams()),
                                 static_cast<ToolpathParams*>(&params.GetFillParams())})
    {
        pass->Bead().width = size;
        pass->Bead().minWidth = size;
        pass->SetMinimumPassLength(size);
    }
    params.GetFillParams().SetDoToolpath(true);
    return ExportedParams(params);
}

// Replaces the value of the first attribute of that name.
inline std::string WithAttribute(std::string document, std::string const& name, std::string const& value)
{
    std::string const key = " " + name + "=\"";
    std::size_t const at = document.find(key);
    if (at == std::string::npos)
        ADD_FAILURE() << "no attribute " << name;
    else
    {
        std::size_t const start = at + key.size();
        document.replace(start, document.find('"', start) - start, value);
    }
    return document;
}

// camhost's arguments for the add-in road on a mesh: the planar slice made on the sheet's defaults, the
// parameter file stored over them when given, and regenerated.
inline std::vector<std::wstring> PlanarSliceAddInArgs(std::wstring const& addInFolder,
                                                      std::wstring const& dataFolder,
                                                      std::wstring const& model, std::wstring const& params)
{
    std::vector<std::wstring> args{L"--addin-folder", addInFolder, L"--data-folder", dataFolder};
    std::wstring const lines[] = {L"load DravinQUOR", L"import-stl " + model, L"select all", L"press 1",
                                  L"run QUORPSliceCreate"};
    for (std::wstring const& line : lines)
        args.insert(args.end(), {L"-c", line});
    if (!params.empty())
        args.insert(args.end(), {L"-c", L"params 1 " + params});
    args.insert(args.end(), {L"-c", L"regen 1"});
    return args;
}
} // namespace camhosttest
