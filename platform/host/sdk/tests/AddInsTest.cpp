/*
 * Checks how a library's main object attaches and detaches the library, and how ribbon insertion
 * is recorded. The attach and detach callbacks are plain functions, so they report through two
 * globals that the tests clear before use. Each startup test uses its own library name, which
 * keeps its recorded failure apart from the others.
 */
#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Host.h"
#include "platform/host/sdk/Messages.h"
#include "platform/ui/Resources.h"
#include "platform/win/LibraryStartup.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
HINSTANCE g_attachedWith = nullptr;
int g_detached = 0;

bool RecordingAttach(HINSTANCE module)
{
    g_attachedWith = module;
    return true;
}

bool RefusingAttach(HINSTANCE)
{
    return false;
}

void CountingDetach()
{
    ++g_detached;
}

// Searches the whole list, so failures recorded for other libraries do not disturb the answer.
bool FailureRecordedFor(std::wstring const& library)
{
    for (winstub::StartupFailure const& failure : winstub::StartupFailures())
        if (failure.library == library)
            return true;
    return false;
}

// A resource file beside this test program, where a library's own module is looked for.
class OwnResources
{
public:
    // The address of a function in this program leads to the program's own folder. For the library
    // HostSdkAttachProbe the file is HostSdkAttachProbe.rsc.
    OwnResources(std::wstring const& library, std::string const& text)
    {
        std::filesystem::path const folder =
            hostsdk::ModuleFolder(reinterpret_cast<void const*>(&RecordingAttach)) / "Resources" / "Orvex";
        std::filesystem::create_directories(folder);
        m_file = folder / (std::filesystem::path(library).string() + ".rsc");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a LibraryMain looks for it.
        std::ofstream(m_file) << text;
    }
    ~OwnResources() { std::filesystem::remove(m_file); }

private:
    std::filesystem::path m_file;
};
} // namespace

TEST(AddIns, LibraryMainHandsTheOwnResourceModuleToAttachAndDetachesAtUnload)
{
    OwnResources const resources(L"HostSdkAttachProbe", "[strings]\n13 = Thirteen\n");
    g_attachedWith = nullptr;
    g_detached = 0;
    {
        // The inner scope ends the object's life, which is what calls the detach function; the
        // count is 0 inside and 1 after it.
        hostsdk::LibraryMain const main(L"HostSdkAttachProbe", &RecordingAttach, &CountingDetach);
        EXPECT_TRUE(main.Attached());
        ASSERT_NE(g_attachedWith, nullptr);
        wchar_t text[32] = {};
        // LoadStringW answers the characters copied without the closing zero: 8 for "Thirteen".
        EXPECT_EQ(LoadStringW(g_attachedWith, 13, text, 32), 8);
        EXPECT_EQ(std::wstring(text), L"Thirteen");
        EXPECT_EQ(g_detached, 0);
    }
    EXPECT_EQ(g_detached, 1);
    EXPECT_FALSE(FailureRecordedFor(L"HostSdkAttachProbe"));
}

TEST(AddIns, AMissingResourceModuleOrAFailedAttachIsTheLibrarysStartupFailure)
{
    g_detached = 0;
    {
        // No resource file is made for this name, so the attach cannot go ahead even though the
        // callback would accept.
        hostsdk::LibraryMain const missing(L"HostSdkMissingProbe", &RecordingAttach, &CountingDetach);
        EXPECT_FALSE(missing.Attached());
    }
    EXPECT_TRUE(FailureRecordedFor(L"HostSdkMissingProbe"));

    OwnResources const resources(L"HostSdkRefusingProbe", "[strings]\n1 = x\n");
    {
        hostsdk::LibraryMain const refusing(L"HostSdkRefusingProbe", &RefusingAttach, &CountingDetach);
        EXPECT_FALSE(refusing.Attached());
    }
    EXPECT_TRUE(FailureRecordedFor(L"HostSdkRefusingProbe"));
    // Neither object had attached, so their destructors must not detach.
    EXPECT_EQ(g_detached, 0);
}

TEST(AddIns, RibbonInsertionIsRecordedWithTheTextAndAnswersWhatTheHostWasTold)
{
    hostsdk::ResetHost();
    EXPECT_TRUE(InsertThirdPartyRibbonTabs(L"<tabs/>"));
    hostsdk::SetRibbonInsertionAnswer(false);
    EXPECT_FALSE(InsertThirdPartyRibbonTabs(L""));
    auto const calls = hostsdk::HostCalls(L"InsertThirdPartyRibbonTabs");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, L"<tabs/>");
    // The recorded value is the answer given: 1 for accepted, 0 for refused.
    EXPECT_EQ(calls[0].values, std::vector<double>{1.0});
    EXPECT_EQ(calls[1].text, L"");
    EXPECT_EQ(calls[1].values, std::vector<double>{0.0});
    // A fresh host accepts again.
    hostsdk::ResetHost();
    EXPECT_TRUE(InsertThirdPartyRibbonTabs(L"<tabs/>"));
}
