/*
 * Checks the identity of materials and the rules of the list that holds them. Each material gets
 * its own GUID, which copying and assignment carry along, and findGUID looks materials up by that
 * text. A list holds shared pointers and silently drops what it does not accept, so callers have
 * to look at the size or the returned iterator.
 */
#include "Baskel/Params/Material.h"

#include <gtest/gtest.h>

#include <cwctype>

namespace
{
// Materials are completed by the add-ins that keep material libraries.
class TestMaterial : public Material
{
public:
    using Material::Material;
};

// Stands for a kind other than listDefault, so that the lists have something to refuse.
MaterialType const Other = static_cast<MaterialType>(5);
} // namespace

TEST(Material, GuidsAreNewPerMaterialAndKeptByCopies)
{
    TestMaterial a(1, MaterialType::listDefault), b(2, MaterialType::listDefault);
    EXPECT_NE(a.GetGUID(), b.GetGUID());
    std::wstring text = a.GetGUID().GetString();
    // 32 hex digits, 4 hyphens and 2 braces make 38; with the brace at index 0 and 8 digits after
    // it, the first hyphen is at 9.
    ASSERT_EQ(text.size(), 38u);
    EXPECT_EQ(text.front(), L'{');
    EXPECT_EQ(text.back(), L'}');
    for (std::size_t i : {9u, 14u, 19u, 24u})
        EXPECT_EQ(text[i], L'-');
    for (wchar_t c : text)
        EXPECT_FALSE(std::iswlower(static_cast<wint_t>(c)));
    TestMaterial copy(a);
    EXPECT_EQ(copy.GetGUID(), a.GetGUID());
    b = a;
    EXPECT_EQ(b.GetGUID(), a.GetGUID());
    b.CreateNewGUID();
    EXPECT_NE(b.GetGUID(), a.GetGUID());
}

TEST(MaterialList, AcceptsOnlyItsOwnKind)
{
    auto same = std::make_shared<TestMaterial>(1, MaterialType::listDefault);
    auto other = std::make_shared<TestMaterial>(2, Other);
    MaterialList list;
    list.push_back(same);
    list.push_back(other);
    list.push_back(nullptr);
    EXPECT_EQ(list.size(), 1u);
    // A refused insert returns end(), so the result must be checked before it is dereferenced.
    EXPECT_EQ(list.insert(list.begin(), other), list.end());
    auto second = std::make_shared<TestMaterial>(3, MaterialType::listDefault);
    auto at = list.insert(list.begin(), second);
    EXPECT_EQ(*at, second);
    EXPECT_EQ(list.front(), second);

    // With false as the last argument the list refuses even a material of its own kind.
    MaterialList closed(MaterialType::listDefault, L"closed", false);
    closed.push_back(same);
    EXPECT_TRUE(closed.empty());
    EXPECT_EQ(closed.Name(), L"closed");

    MaterialList copy(list);
    EXPECT_EQ(copy[0], list[0]) << "copies share the materials";
}

TEST(MaterialList, FindsGuidsExactlyAndErasesRanges)
{
    MaterialList list(MaterialType::listDefault, std::wstring(L"kind 2"), true);
    auto m = std::make_shared<TestMaterial>(1, MaterialType::listDefault);
    list.push_back(m);
    EXPECT_EQ(*list.findGUID(m->GetGUID()), m);
    std::wstring lower = m->GetGUID().GetString();
    for (auto& c : lower)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    EXPECT_EQ(list.findGUID(CString(lower)), list.end());
    MaterialList const& constant = list;
    EXPECT_EQ(constant.findGUID(L"{nope}"), constant.end());
    auto first = list.begin();
    // An empty range removes nothing and returns its own position.
    EXPECT_EQ(list.erase(first, first), list.begin());
    EXPECT_EQ(list.size(), 1u);
    auto next = list.erase(list.begin());
    EXPECT_EQ(next, list.end());
    EXPECT_TRUE(list.empty());
}
