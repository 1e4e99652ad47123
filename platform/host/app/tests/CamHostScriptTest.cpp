#include "platform/host/app/CamHost.h"
#include "platform/host/app/tests/CamHostTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
class CamHostScriptTest : public camhosttest::ScratchTest
{
protected:
    int Run(std::vector<std::wstring> args)
    {
        args.insert(args.begin(), {L"--addin-folder", CAMHOST_ADDINS_W, L"--data-folder", WPath("data")});
        m_out.str("");
        m_err.str("");
        return RunCamHost(args, m_out, m_err);
    }
    static constexpr wchar_t const* CAMHOST_ADDINS_W = L"" CAMHOST_ADDINS;

    std::ostringstream m_out;
    std::ostringstream m_err;
};
} // namespace

TEST_F(CamHostScriptTest, AnAddInOfAnotherVersionIsRefused)
{
    EXPECT_EQ(Run({L"-c", L"load OldTestAddIn"}), CamHostExit::failed);
    EXPECT_NE(m_err.str().find("answers version 2400"), std::string::npos) << m_err.str();
    EXPECT_EQ(Run({L"-c", L"load NoSuchAddIn"}), CamHostExit::failed);
    EXPECT_NE(m_err.str().find("was not loaded"), std::string::npos) << m_err.str();
}

TEST_F(CamHostScriptTest, AnEntryRunsFromTheCommandLineWithTheQuestionAnswered)
{
    EXPECT_EQ(Run({L"-c", L"load TestAddIn", L"-c", L"answer yes", L"-c", L"run TestAsk"}), CamHostExit::done)
        << m_err.str();
    std::string const out = m_out.str();
    EXPECT_NE(out.find("TestAddIn opened"), std::string::npos) << out;
    EXPECT_NE(out.find("run TestAsk: 1"), std::string::npos) << out;
    EXPECT_NE(out.find("TestAddIn closed"), std::string::npos) << out;
}

TEST_F(CamHostScriptTest, AScriptCreatesAnOperationThroughItsSheetAndExportsItsNci)
{
    std::string const nci = Path("op.nci.txt").string();
    std::wstring const script =
        Write("create.camhost", "load TestAddIn\r\n# the sheet's OK\npress 1\nrun TestAddIn:TestCreate\nexport-nci 1 " +
                                    nci + "\n");
    ASSERT_EQ(Run({L"--script", script}), CamHostExit::done) << m_err.str() << m_out.str();
    EXPECT_NE(m_out.str().find("run TestCreate: 1"), std::string::npos) << m_out.str();
    std::string const text = camhosttest::ReadAll(nci);
    // The empty run the NCI manager began for the new operation: its start and end records.
    EXPECT_EQ(text, "0 1000 1\n1 -3 1\n");
}

TEST_F(CamHostScriptTest, BadLinesUnknownEntriesAndDryScriptsEndWithStatusOne)
{
    struct Case
    {
        std::vector<std::wstring> lines;
        char const* message;
    };
    for (Case const& c : {Case{{L"load TestAddIn", L"run NoSuchEntry"}, "has no entry NoSuchEntry"},
                          Case{{L"load TestAddIn", L"run TestAsk"}, "ran dry"},
                          Case{{L"run TestAsk"}, "no add-in loaded"},
                          Case{{L"frobnicate"}, "bad script line"},
                          Case{{L"export-nci 5 x.txt"}, "no operation 5"}})
    {
        SCOPED_TRACE(c.message);
        std::vector<std::wstring> args;
        for (std::wstring const& line : c.lines)
            args.insert(args.end(), {L"-c", line});
        EXPECT_EQ(Run(args), CamHostExit::failed);
        EXPECT_NE(m_err.str().find(c.message), std::string::npos) << m_err.str();
    }
    EXPECT_EQ(Run({L"--script", WPath("missing.camhost")}), CamHostExit::failed);
}
