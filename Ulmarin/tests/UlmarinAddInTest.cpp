// The add-in as the host loads it: its exports, its resources beside it and its entries' guard.
#include "Ulmarin/ConcurrentCHookOp.h"
#include "Ulmarin/tests/UlmarinFixture.h"

#include "platform/host/sdk/AddIns.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WinUser.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>

namespace
{
// Loads the built add-in through the host's own loader and keeps a second handle to the same
// library, so a test can either run an entry with Run or look a symbol up with dlsym.
class UlmarinAddInTest : public UlmarinTest
{
protected:
    void SetUp() override
    {
        UlmarinTest::SetUp();
        // The folder in force is saved before it is replaced, because TearDown puts it back for
        // the tests that follow.
        folder = hostsdk::AddInFolder();
        // parent_path drops the trailing separator, so it is added again here.
        hostsdk::SetAddInFolder(std::filesystem::path(ULMARIN_ADDIN).parent_path().wstring() + L"/");
        std::wstring error;
        ASSERT_TRUE(addIn.Load(L"Ulmarin", error)) << std::string(error.begin(), error.end());
        // RTLD_NOLOAD gives a handle only if the library is already in the process, so this has to
        // follow Load. The handle counts as one more reference and needs its own dlclose.
        module = dlopen(ULMARIN_ADDIN, RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when the handle may still be null.
        if (module)
            dlclose(module);
        hostsdk::SetAddInFolder(folder);
        UlmarinTest::TearDown();
    }

    hostsdk::AddIn addIn;
    void* module = nullptr;
    std::wstring folder;
};
} // namespace

TEST_F(UlmarinAddInTest, ItAnswersTheVersionsAndExportsNoOpenOrClose)
{
    auto const version = reinterpret_cast<int (*)(int)>(dlsym(module, "m_version"));
    ASSERT_NE(version, nullptr);
    // Versions from 2500 to 2599 are echoed; 2499 just below and 2600 just above both get 2500.
    for (auto const& [asked, answer] : {std::pair{2499, 2500}, {2500, 2500}, {2550, 2550}, {2599, 2599}, {2600, 2500}})
        EXPECT_EQ(version(asked), answer) << asked;
    EXPECT_EQ(dlsym(module, "m_open"), nullptr);
    EXPECT_EQ(dlsym(module, "m_close"), nullptr);
    auto const notify = reinterpret_cast<int (*)(int)>(dlsym(module, "m_notify"));
    ASSERT_NE(notify, nullptr);
    EXPECT_EQ(notify(7), 0);
    for (char const* entry : {"m_main", "UlmarinEntry", "OpMgrPrmChook", "RegenNciChook"})
        EXPECT_NE(dlsym(module, entry), nullptr) << entry;
}

TEST_F(UlmarinAddInTest, EntriesWorkOnTheAddInsOwnResources)
{
    // Creating: the dialog comes from the add-in's module; Cancel creates nothing.
    int const before = Cnc::Globals::Database::MainOpMgr().GetMainOpList().GetSize();
    // Starts at -1 so that the 0 expected below has to come from the entry.
    int result = -1;
    {
        uistub::ScriptedUser user;
        // The press is queued before Run, since the dialog opens and closes inside that call.
        user.Press(IDCANCEL);
        ASSERT_TRUE(addIn.Run("m_main", result));
        EXPECT_FALSE(user.RanDry());
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Cnc::Globals::Database::MainOpMgr().GetMainOpList().GetSize(), before);

    // A record whose list does not fit its area: the edit and the regeneration refuse it with string 8.
    AddMergedOp();
    // AddMergedOp copied the listed record into cur_op, so only the current copy is spoiled here.
    uint8_t* area = reinterpret_cast<uint8_t*>(&cur_op) + OpBytes::ParameterAreaBegin;
    int64_t const count = 744;
    std::memcpy(area + MergeArea::Count, &count, sizeof count);
    // Earlier host calls are dropped, so the two warnings counted below belong to the two runs
    // that follow.
    hostsdk::ClearHostCalls();
    ASSERT_TRUE(addIn.Run("OpMgrPrmChook", result));
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(addIn.Run("RegenNciChook", result));
    EXPECT_EQ(result, 0);
    auto const warnings = hostsdk::HostCalls(L"post_warning");
    // An assertion rather than an expectation, because the next line indexes the second warning.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[1].text, L"This operation failed to be initialized. Please create a new operation instead.");
}
