#pragma once
// A host with a data folder and an add-in folder of their own (both with blanks in their names), and
// add-in operations with NCI runs.
#include "Dravin/DravinGeneric/tests/NciFixtures.h"
#include "PyravueLauncher/LauncherJob.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Messages.h"
#include "platform/win/HostFolders.h"
#include "platform/win/Processes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

class LauncherFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostsdk::ResetHost();
        root = std::filesystem::temp_directory_path() / ("launcher " + std::to_string(getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "data folder");
        std::filesystem::create_directories(root / "add ins");
        winstub::SetHostDataFolder((root / "data folder" / "").wstring());
        hostsdk::SetAddInFolder((root / "add ins" / "").wstring());
        winstub::LimitSnapshotToChildren(true);
        // The launcher starts a simulator only where a display is named; the stand-ins need none but the
        // name.
        char const* const display = std::getenv("DISPLAY");
        m_display = display ? display : "";
        if (m_display.empty())
            ::setenv("DISPLAY", ":stand-in", 1);
        ASSERT_TRUE(PyravueLauncher::MakeSimulationFolders());
    }
    void TearDown() override
    {
        // A launch's thread may start its simulator after a round of ending them: end again until every
        // thread has seen its simulator end, so no case leaves work running into the next.
        bool threadsEnded = false;
        for (int round = 0; round < 600 && !threadsEnded; ++round)
        {
            EndSimulators();
            threadsEnded = PyravueLauncher::WaitForSimulatorThreads(std::chrono::milliseconds(100));
        }
        EXPECT_TRUE(threadsEnded) << "a simulator thread outlived the case";
        EndSimulators();
        hostsdk::ResetHost();
        std::filesystem::remove_all(root);
        if (m_display.empty())
            ::unsetenv("DISPLAY");
        else
            ::setenv("DISPLAY", m_display.c_str(), 1);
    }

    static void EndSimulators()
    {
        for (winstub::ProcessEntry const& process : winstub::SnapshotProcesses())
            if (process.imageName == L"Pyravue" || process.imageName == L"pyravue")
                winstub::EndProcess(process.pid);
    }

    // A selected add-in operation of the owner with the records as its run.
    int32_t AddOp(std::wstring const& owner, std::vector<nci_bin> const& records, bool selected = true)
    {
        int32_t const id = hostsdk::AddOperation(16);
        operation& op = *Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(id);
        SetText(op.ownerName, owner);
        op.selected = selected ? 1 : 0;
        if (!records.empty())
        {
            EXPECT_TRUE(hostsdk::AppendNci(id, records));
        }
        return id;
    }

    std::filesystem::path root;
    std::string m_display; // as the test's environment had it
};
