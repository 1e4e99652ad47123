// The add-in as the host loads it: its exports, its resources beside it and its refusal to edit nothing.
#include "Wexary/tests/EditorFixture.h"

#include "platform/host/sdk/AddIns.h"

#include <dlfcn.h>

namespace
{
// Loads the built add-in through the host's own loader and takes a second handle to the same
// library for looking up its exports. The add-in folder is global host state, so it is saved
// before the change and put back afterwards.
class WexaryAddInTest : public WexaryTest
{
protected:
    void SetUp() override
    {
        WexaryTest::SetUp();
        folder = hostsdk::AddInFolder();
        hostsdk::SetAddInFolder(std::filesystem::path(WEXARY_ADDIN).parent_path().wstring() + L"/");
        std::wstring error;
        ASSERT_TRUE(addIn.Load(L"Wexary", error)) << std::string(error.begin(), error.end());
        // RTLD_NOLOAD gives a handle only if the library is already in the process, which proves
        // that the loader above mapped this very file. It still adds a reference, which the
        // teardown releases.
        module = dlopen(WEXARY_ADDIN, RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override
    {
        if (module)
            dlclose(module);
        hostsdk::SetAddInFolder(folder);
        WexaryTest::TearDown();
    }

    hostsdk::AddIn addIn;
    void* module = nullptr;
    std::wstring folder;
};
} // namespace

TEST_F(WexaryAddInTest, ItAnswersTheVersionsAndExportsNoNotify)
{
    auto const version = reinterpret_cast<unsigned (*)(unsigned)>(dlsym(module, "m_version"));
    ASSERT_NE(version, nullptr);
    // The pairs stand on both sides of each limit: 2499 and 2600 fall just outside the range and
    // are answered with 2500, while 2500 and 2599 come back unchanged.
    for (auto const& [asked, answer] :
         {std::pair{2499u, 2500u}, {2500u, 2500u}, {2550u, 2550u}, {2599u, 2599u}, {2600u, 2500u}})
        EXPECT_EQ(version(asked), answer) << asked;
    EXPECT_EQ(dlsym(module, "m_notify"), nullptr);
    for (char const* entry : {"m_open", "m_close"})
    {
        auto const call = reinterpret_cast<int (*)()>(dlsym(module, entry));
        ASSERT_NE(call, nullptr) << entry;
        EXPECT_EQ(call(), 0);
    }
    for (char const* entry : {"m_main", "WexaryCHookEntry"})
        EXPECT_NE(dlsym(module, entry), nullptr) << entry;
}

TEST_F(WexaryAddInTest, TheEntryTakesItsTextsFromTheAddInsModule)
{
    hostsdk::ResetHost();
    // The entry makes its own module current while it runs; the same handle afterwards shows that
    // the switch was undone.
    HINSTANCE const before = AfxGetResourceHandle();
    int result = -1;
    ASSERT_TRUE(addIn.Run("m_main", result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(AfxGetResourceHandle(), before);
    auto const boxes = hostsdk::HostCalls(L"message_box_ok");
    ASSERT_EQ(boxes.size(), 1u);
    HINSTANCE const own = WexaryResourceModule("WexaryRes");
    wchar_t text[512] = {}, caption[512] = {};
    LoadStringW(own, 5, text, 512);
    LoadStringW(own, 6, caption, 512);
    // The recorded call joins text and caption with a line break, so one comparison checks both
    // strings.
    EXPECT_EQ(boxes[0].text, std::wstring(text) + L"\n" + caption);
}
