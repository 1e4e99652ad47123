// The materials file as the estimate and the editor read it, the drop-down list and the editor dialog.
#include "QUORPrintInfo/MaterialChoice.h"
#include "QUORPrintInfo/MaterialDensityDlg.h"
#include "QUORPrintInfo/MaterialsFile.h"
#include "QUORPrintInfo/tests/MaterialListHost.h"
#include "QUORPrintInfo/tests/PrintInfoFixture.h"

#include "platform/host/sdk/Messages.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WinUser.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace
{
class MaterialsTest : public PrintInfoTest
{
protected:
    std::vector<MaterialEntry> EditorEntries(int& refused)
    {
        refused = 0;
        return ReadMaterialsForEditor(MaterialsFilePath(), [&] { ++refused; });
    }
};
} // namespace

TEST_F(MaterialsTest, TheTwoReadersTakeTheFileByTheirOwnRules)
{
    // No file: created with the default material.
    MaterialList list;
    ASSERT_TRUE(ReadMaterialsForEstimate(MaterialsFilePath(), list));
    EXPECT_EQ(ReadFile(MaterialsFilePath()), "DefaultMaterial\r\n1.0\r\n");
    EXPECT_EQ(list.names, std::vector<std::wstring>{L"DefaultMaterial"});
    int refused = 0;
    std::vector<MaterialEntry> entries = EditorEntries(refused);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].density, 1.0);
    EXPECT_EQ(refused, 0);

    // A repeated name: the last density in the list, both rows in the editor; a repeated pair: one row.
    WriteFile(MaterialsFilePath(), "Steel\r\n7.85\r\nSteel\r\n7.9\r\nSteel\r\n7.9\r\n");
    ASSERT_TRUE(ReadMaterialsForEstimate(MaterialsFilePath(), list));
    EXPECT_EQ(list.densities.size(), 1u);
    EXPECT_EQ(list.densities.at(L"Steel"), 7.9f);
    EXPECT_EQ(list.names.size(), 3u);
    entries = EditorEntries(refused);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].density, 7.9);

    // Exponents and signs: numbers to the estimate, refused lines to the editor.
    WriteFile(MaterialsFilePath(), "Brass\r\n1.5e3\r\nTin\r\n+2\r\nLead\r\n11.3\r\n");
    ASSERT_TRUE(ReadMaterialsForEstimate(MaterialsFilePath(), list));
    EXPECT_EQ(list.densities.at(L"Brass"), 1500.0f);
    EXPECT_EQ(list.densities.at(L"Tin"), 2.0f);
    entries = EditorEntries(refused);
    EXPECT_EQ(refused, 2);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, L"Lead");

    // An empty file: DefaultMaterial at 0 for the estimate, nothing for the editor.
    WriteFile(MaterialsFilePath(), "");
    ASSERT_TRUE(ReadMaterialsForEstimate(MaterialsFilePath(), list));
    EXPECT_EQ(list.densities.at(L"DefaultMaterial"), 0.0f);
    EXPECT_TRUE(EditorEntries(refused).empty());
}

// A density that is no positive number is refused by both readers: digits alone may still be 0 or more than a
// double holds (the editor took them and wrote "inf" back), and the estimate's leading number may be
// anything.
TEST_F(MaterialsTest, NeitherReaderTakesADensityThatIsNoPositiveNumber)
{
    std::string const huge = "1" + std::string(400, '0');
    WriteFile(MaterialsFilePath(), "Zero\r\n0\r\nHuge\r\n" + huge + "\r\nTiny\r\n1e-60\r\nLead\r\n11.3\r\n");
    MaterialList list;
    ASSERT_TRUE(ReadMaterialsForEstimate(MaterialsFilePath(), list));
    EXPECT_EQ(list.names, std::vector<std::wstring>{L"Lead"});
    ASSERT_EQ(list.refused.size(), 3u);
    EXPECT_NE(list.refused[0].find(L"\"Zero\" (line 2 of "), std::wstring::npos);
    EXPECT_NE(list.refused[1].find(L"\"Huge\" (line 4 of "), std::wstring::npos);
    // 1e-60 is 0 as a 32-bit float.
    EXPECT_NE(list.refused[2].find(L"The density \"1e-60\" of the material \"Tiny\" (line 6 of "),
              std::wstring::npos);
    int refused = 0;
    std::vector<MaterialEntry> const entries = EditorEntries(refused);
    EXPECT_EQ(refused, 3);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, L"Lead");

    // Nothing usable: no list, and no DefaultMaterial at 0 in its place.
    WriteFile(MaterialsFilePath(), "Bad\r\n-1\r\n");
    ASSERT_TRUE(ReadMaterialsForEstimate(MaterialsFilePath(), list));
    EXPECT_TRUE(list.names.empty());
    EXPECT_EQ(list.refused.size(), 1u);
}

using printinfotest::MaterialListHost;

TEST_F(MaterialsTest, TheDropDownListsNamesInOrderAndGivesTheDensity)
{
    WriteFile(MaterialsFilePath(), "Zinc\r\n7.1\r\nAluminium\r\n2.7\r\nZinc\r\n7.2\r\n");
    QUORPrintInfoResourceSwitch const resources;
    MaterialListHost host;
    ASSERT_TRUE(host.Create(29000, nullptr));
    MaterialChoice choice;
    int stored = -1;
    choice.LoadMaterialsList(host.list, -1, stored);
    EXPECT_EQ(stored, 0);
    ASSERT_EQ(host.list.GetCount(), 2);
    EXPECT_EQ(host.list.GetItemData(0), 1u); // Aluminium, first seen at position 1
    EXPECT_EQ(host.list.GetItemData(1), 0u); // Zinc, first seen at position 0
    EXPECT_DOUBLE_EQ(choice.GetMaterialDensity(host.list), 2.7f);
    host.list.SetCurSel(1);
    EXPECT_DOUBLE_EQ(choice.GetMaterialDensity(host.list), 7.2f);

    // A position outside the list falls back to the stored one; with neither, nothing is selected.
    stored = 1;
    choice.LoadMaterialsList(host.list, 5, stored);
    EXPECT_EQ(host.list.GetCurSel(), 1);
    stored = 9;
    choice.LoadMaterialsList(host.list, 5, stored);
    EXPECT_EQ(host.list.GetCurSel(), -1);
    EXPECT_DOUBLE_EQ(choice.GetMaterialDensity(host.list), 2.7f);
}

TEST_F(MaterialsTest, TheEditorChangesSortsAndWritesOnlyWhenChanged)
{
    std::string const original = "Steel\n7.85\nCopper\n8.96\n";
    WriteFile(MaterialsFilePath(), original);
    QUORPrintInfoResourceSwitch const resources;

    // OK without a change: the file stays as it was.
    bool modified = true;
    {
        MaterialDensityDlg editor(&modified);
        uistub::ScriptedUser user;
        user.Press(IDOK);
        EXPECT_EQ(editor.DoModal(), IDOK);
    }
    EXPECT_FALSE(modified);
    EXPECT_EQ(ReadFile(MaterialsFilePath()), original);

    // Adding Steel again warns; steel is another name. Header clicks sort up, then down, then by name.
    std::vector<std::wstring> byDensityUp, byDensityDown, byName;
    auto const names = [](MaterialDensityDlg const& dialog)
    {
        std::vector<std::wstring> list;
        for (MaterialEntry const& entry : dialog.Entries())
            list.push_back(entry.name);
        return list;
    };
    {
        MaterialDensityDlg editor(&modified);
        uistub::ScriptedUser user;
        user.Type(MaterialDensityDlg::IDC_NAME, L"Steel");
        user.Press(MaterialDensityDlg::IDC_ADD);
        user.Type(MaterialDensityDlg::IDC_NAME, L"steel");
        user.Type(MaterialDensityDlg::IDC_DENSITY, L"7.5");
        user.Press(MaterialDensityDlg::IDC_ADD);
        user.ClickColumn(MaterialDensityDlg::IDC_MATERIAL_LIST, 0);
        user.Do([&](HWND) { byDensityUp = names(editor); });
        user.ClickColumn(MaterialDensityDlg::IDC_MATERIAL_LIST, 0);
        user.Do([&](HWND) { byDensityDown = names(editor); });
        user.ClickColumn(MaterialDensityDlg::IDC_MATERIAL_LIST, 1);
        user.Do([&](HWND) { byName = names(editor); });
        user.Press(IDOK);
        EXPECT_EQ(editor.DoModal(), IDOK);
    }
    auto const warnings = hostsdk::HostCalls(L"post_warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, L"A identical name already exists in the list.");
    EXPECT_EQ(byDensityUp, (std::vector<std::wstring>{L"steel", L"Steel", L"Copper"}));
    EXPECT_EQ(byDensityDown, (std::vector<std::wstring>{L"Copper", L"Steel", L"steel"}));
    EXPECT_EQ(byName, (std::vector<std::wstring>{L"Copper", L"Steel", L"steel"}));
    EXPECT_TRUE(modified);
    EXPECT_EQ(ReadFile(MaterialsFilePath()), "Copper\r\n8.960000\r\nSteel\r\n7.850000\r\nsteel\r\n7.500000\r\n");
}

// 120 000 materials once took half a minute to list (a search per name) and the editor's repeat check was
// quadratic too; a FIFO in the file's place blocked both readers for ever.
TEST_F(MaterialsTest, LargeFilesReadInLinearTimeAndOnlyRegularFilesAreRead)
{
    std::string text;
    std::size_t const count = 120000;
    for (std::size_t i = 0; i < count; ++i)
        text += "Material " + std::to_string(count - i) + "\r\n" + std::to_string(1 + i % 20) + ".5\r\n";
    WriteFile(MaterialsFilePath(), text);
    QUORPrintInfoResourceSwitch const resources;
    MaterialListHost host;
    ASSERT_TRUE(host.Create(29000, nullptr));
    MaterialChoice choice;
    int stored = -1;
    choice.LoadMaterialsList(host.list, -1, stored);
    int refused = 0;
    std::vector<MaterialEntry> const entries = EditorEntries(refused);
    ASSERT_EQ(host.list.GetCount(), static_cast<int>(count));
    EXPECT_EQ(host.list.GetLBText(0), L"Material 1");
    EXPECT_EQ(host.list.GetItemData(0), count - 1);
    EXPECT_EQ(entries.size(), count);
    EXPECT_EQ(refused, 0);

    // A density of 70 digits was cut to 63 characters with its line end, and the next name joined it.
    // And a density below half a millionth, which the editor reads, was written "0.000000" and refused when
    // read again.
    std::vector<MaterialEntry> const huge = {{L"Dense", 7e70}, {L"Light", 0.5}, {L"Airy", 1e-7}};
    ASSERT_TRUE(WriteMaterials(MaterialsFilePath(), huge));
    EXPECT_NE(ReadFile(MaterialsFilePath()).find("Light\r\n0.500000\r\nAiry\r\n0.0000001\r\n"), std::string::npos);
    std::vector<MaterialEntry> const back = EditorEntries(refused);
    EXPECT_EQ(refused, 0);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].density, 7e70);
    EXPECT_EQ(back[1].name, L"Light");
    EXPECT_EQ(back[2].density, 1e-7);

    std::filesystem::remove(MaterialsFilePath());
    ASSERT_EQ(::mkfifo(MaterialsFilePath().c_str(), 0600), 0);
    MaterialList list;
    EXPECT_FALSE(ReadMaterialsForEstimate(MaterialsFilePath(), list));
    EXPECT_TRUE(EditorEntries(refused).empty());
    std::filesystem::remove(MaterialsFilePath());

    // A sparse file of 1 GB was one line of zeros, held whole and four times over as wide text: a file
    // beyond 16 MiB is not read.
    WriteFile(MaterialsFilePath(), "");
    std::filesystem::resize_file(MaterialsFilePath(), 1u << 30);
    EXPECT_FALSE(ReadMaterialsForEstimate(MaterialsFilePath(), list));
    EXPECT_TRUE(EditorEntries(refused).empty());
    std::filesystem::remove(MaterialsFilePath());
}
