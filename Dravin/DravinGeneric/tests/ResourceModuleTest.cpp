#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "MCTivu/DialogHelpers.h"
#include "platform/ui/Resources.h"
#include "platform/win/tests/StartupProbeFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace
{
// A copy of the library in a folder of the test's own, loaded by the probe in a process of its own.
class DravinGenericStartup : public StartupProbeFixture
{
protected:
    void SetUp() override
    {
        StartIn("dravin-startup-");
        std::filesystem::create_directories(m_dir / "addins");
        m_library = m_dir / "addins" / std::filesystem::path(DRAVINGENERIC_LIBRARY).filename();
        std::filesystem::copy_file(DRAVINGENERIC_LIBRARY, m_library);
    }
    // Puts the resource file into Resources/Orvex of the folder.
    static void PutResources(std::filesystem::path const& folder)
    {
        std::filesystem::create_directories(folder / "Resources" / "Orvex");
        std::filesystem::copy_file(DRAVINGENERIC_RESOURCE_FILE,
                                   folder / "Resources" / "Orvex" / "DravinGenericRes.rsc");
    }
    // What the probe reports, started in the folder.
    std::string LoadFrom(std::filesystem::path const& current) const
    {
        std::string const command =
            "cd '" + current.string() + "' && '" LIBRARY_LOAD_PROBE "' '" + m_library.string() + "'";
        return RunProbe(command.c_str());
    }

    std::filesystem::path m_library;
};
} // namespace

TEST_F(DravinGenericStartup, FailsWithoutTheResourceFileBesideItEvenWhenTheCurrentFolderHasOne)
{
    EXPECT_THAT(LoadFrom(m_dir), ::testing::StartsWith("refused: the start-up of DravinGenericRes failed"));
    // A resource file in the current folder is not the library's.
    PutResources(m_dir);
    EXPECT_THAT(LoadFrom(m_dir), ::testing::StartsWith("refused: the start-up of DravinGenericRes failed"));
    PutResources(m_dir / "addins");
    EXPECT_EQ(LoadFrom(m_dir), "loaded\n");
}

TEST(ResourceModule, TheSwitchMakesTheLibrarysModuleCurrentAndPutsThePreviousBack)
{
    HINSTANCE const library = DravinGeneric::GetChookResourceHandle();
    ASSERT_NE(library, nullptr);
    HINSTANCE const program = AfxGetResourceHandle();
    ASSERT_NE(program, library);
    EXPECT_TRUE(LoadResourceString(98, nullptr).IsEmpty());
    {
        DravinGeneric::ResourceSwitch const resources;
        EXPECT_EQ(AfxGetResourceHandle(), library);
        EXPECT_FALSE(LoadResourceString(98, nullptr).IsEmpty());
        {
            // Already current: nothing changes, nothing is put back.
            DravinGeneric::ResourceSwitch const inner;
            EXPECT_EQ(AfxGetResourceHandle(), library);
        }
        EXPECT_EQ(AfxGetResourceHandle(), library);
    }
    EXPECT_EQ(AfxGetResourceHandle(), program);

    try
    {
        DravinGeneric::ResourceSwitch const resources;
        throw std::runtime_error("work failed");
    }
    catch (std::runtime_error const&)
    {
    }
    EXPECT_EQ(AfxGetResourceHandle(), program);
}
