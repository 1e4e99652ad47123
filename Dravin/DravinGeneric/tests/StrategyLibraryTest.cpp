/*
 * Checks the strategy library against real files in the test's data folder. Saving copies the
 * operations archive to a .Strategy file under the current name, and loading copies that file back
 * over the archive. The name lives on between library objects through ActiveStrategy.prm: the
 * destructor writes or removes it and LoadActive reads it. Tests therefore destroy one library
 * before they look at that file or start the next.
 */
#include "Dravin/DravinGeneric/library/StrategyLibrary.h"

#include "Dravin/DravinGeneric/tests/BindingTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Reads in binary, so a stray line end would show in the comparison. A missing file gives an empty
// string.
std::string LibRead(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class StrategyLibraryTest : public BindingTest
{
protected:
    // An output stream does not create folders, so Strategies and Temp must exist before anything
    // is written to them.
    void SetUp() override
    {
        BindingTest::SetUp();
        std::filesystem::create_directories(Strategies());
        std::filesystem::create_directories(DataFolder() / "Orvex" / "Temp");
        // The temporary stream closes at the end of the statement, so the bytes are on disk when
        // the test body starts.
        std::ofstream(Archive(), std::ios::binary) << "archive bytes";
    }
    std::filesystem::path Strategies() const { return DataFolder() / "Orvex" / "Strategies"; }
    std::filesystem::path Archive() const { return DataFolder() / "Orvex" / "Orvex Operations.zip"; }
    std::filesystem::path Active() const { return DataFolder() / "Orvex" / "Temp" / "ActiveStrategy.prm"; }
    // Gives a new object each time, so a name can reach it just through the files. The strategies
    // folder is passed with a closing slash.
    std::unique_ptr<StrategyLibrary> Library() const
    {
        return std::make_unique<StrategyLibrary>(winstub::FromPath(Archive()),
                                                 winstub::FromPath(Strategies()) + L"/");
    }
};
} // namespace

TEST_F(StrategyLibraryTest, SavingATrimmedNameCopiesTheArchiveAndRemembersItWithoutLineEnd)
{
    auto library = Library();
    library->SetName(L" Thick ");
    library->SaveToLibrary();
    EXPECT_EQ(std::wstring(library->Name().GetString()), L"Thick");
    EXPECT_EQ(LibRead(Strategies() / "Thick.Strategy"), "archive bytes");
    // The active name is written on destruction, so the file can be checked only after this.
    library.reset();
    EXPECT_EQ(LibRead(Active()), "Thick");

    // The library replaces the archive when it is loaded.
    std::ofstream(Archive(), std::ios::binary | std::ios::trunc) << "changed";
    library = Library();
    library->LoadActive();
    EXPECT_EQ(std::wstring(library->Name().GetString()), L"Thick");
    library->LoadFromLibrary();
    EXPECT_EQ(LibRead(Archive()), "archive bytes");
}

// SetName trims its input, but the active line is taken literally: with Thick.Strategy present,
// "Thick" is accepted and " Thick" gives an empty name.
TEST_F(StrategyLibraryTest, TheActiveLineMustNameAnExistingLibraryAsItStands)
{
    std::ofstream(Strategies() / "Thick.Strategy") << "z";
    struct Case
    {
        char const* line;
        wchar_t const* name;
    };
    for (Case const& c : {Case{"Thick", L"Thick"}, Case{" Thick", L""}, Case{"Thin", L""}, Case{"", L""}})
    {
        SCOPED_TRACE(c.line);
        std::ofstream(Active(), std::ios::binary | std::ios::trunc) << c.line;
        // Lives for one pass, so its destructor has finished with the active file before the next
        // pass writes a new line.
        auto library = Library();
        library->LoadActive();
        EXPECT_EQ(std::wstring(library->Name().GetString()), c.name);
    }
    // Without a valid active name the file goes when the library does.
    EXPECT_FALSE(std::filesystem::exists(Active()));

    // A line that leads out of the folder names no library, however the file it reaches exists: choosing it
    // would copy that file over the archive.
    std::ofstream(DataFolder() / "Orvex" / "Outside.Strategy") << "outside";
    // Joined to the strategies folder, "../Outside" with the extension would reach the file just
    // created one level up. The backslash and leading slash forms are to be refused in the same
    // way.
    for (char const* line : {"../Outside", "..\\Outside", "/../Outside"})
    {
        SCOPED_TRACE(line);
        std::ofstream(Active(), std::ios::binary | std::ios::trunc) << line;
        auto library = Library();
        library->LoadActive();
        EXPECT_EQ(std::wstring(library->Name().GetString()), L"");
        // With an empty name, loading must leave the archive as it was.
        library->LoadFromLibrary();
        EXPECT_EQ(LibRead(Archive()), "archive bytes");
    }
}

TEST_F(StrategyLibraryTest, NamesAreCleanedAndLongNamesRefused)
{
    auto library = Library();
    // The slash is dropped and the dots stay, so "../x" becomes "..x" and its file lands inside
    // the strategies folder.
    library->SetName(L"../x");
    library->SaveToLibrary();
    EXPECT_TRUE(std::filesystem::exists(Strategies() / "..x.Strategy"));
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "Orvex" / "x.Strategy"));

    // Neither the 260 character name nor ".." may produce a file; the single entry listed below
    // confirms it for both.
    library->SetName(CString(std::wstring(260, L'a')));
    library->SaveToLibrary();
    library->SetName(L"..");
    library->SaveToLibrary();
    EXPECT_TRUE(library->Name().IsEmpty());
    std::ofstream(Strategies() / "notes.txt") << "not a library";
    // Starts with an old entry to show that listing replaces the vector's contents instead of
    // adding to them.
    std::vector<CString> names{L"stale"};
    library->ListLibraries(names);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(std::wstring(names[0].GetString()), L"..x");

    // Without an archive nothing is copied.
    std::filesystem::remove(Archive());
    library->SetName(L"Other");
    library->SaveToLibrary();
    EXPECT_FALSE(std::filesystem::exists(Strategies() / "Other.Strategy"));
}
