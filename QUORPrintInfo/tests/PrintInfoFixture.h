/*
 * Gives each test a reset host, a data folder of its own under the temporary directory and the
 * loaded string resources. SetUp remembers the host's former data folder, and TearDown puts it
 * back before deleting the test's folder.
 */
#pragma once
// A fresh host whose data folder is a folder of the test's own, with the add-in's strings in force.
#include "QUORPrintInfo/QUORPrintInfoResources.h"

#include "platform/host/sdk/Host.h"
#include "platform/ui/Resources.h"
#include "platform/win/HostFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

class PrintInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostsdk::ResetHost();
        std::random_device random;
        // The random number keeps test processes running at the same time out of each other's
        // folders.
        folder = std::filesystem::temp_directory_path() / ("printinfo-test-" + std::to_string(random()));
        std::filesystem::create_directories(folder);
        previous = winstub::GetHostDataFolder();
        winstub::SetHostDataFolder(folder.wstring() + L"/");
        HINSTANCE const module = uistub::LoadResourceFile(QUORPRINTINFO_RESOURCES);
        ASSERT_NE(module, nullptr);
        SetQUORPrintInfoResourceHandle(module);
    }
    void TearDown() override
    {
        SetQUORPrintInfoResourceHandle(nullptr);
        winstub::SetHostDataFolder(previous);
        // With an error code a failed removal does not throw out of TearDown.
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        hostsdk::ResetHost();
    }

    // Creates missing parent folders and replaces old content; binary mode keeps line ends as
    // given.
    static void WriteFile(std::filesystem::path const& path, std::string const& text)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // A missing file reads as an empty string.
    static std::string ReadFile(std::filesystem::path const& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::filesystem::path folder;
    std::wstring previous;
};
