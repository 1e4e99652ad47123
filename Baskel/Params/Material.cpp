/*
 * Gives newly constructed materials a GUID text and guards what enters a list. Both Material
 * constructors end in CreateNewGUID, while a copied material keeps the GUID of its source.
 * push_back and insert pass through Takes, and findGUID then locates an entry by that text.
 */
#include "Baskel/Params/Material.h"

#include "platform/win/Guid.h"

#include <algorithm>

Material::Material(int number_, MaterialType kind_) : kind(kind_), number(number_)
{
    // During construction this virtual call reaches the version of this class, even when a derived
    // class overrides it.
    CreateNewGUID();
}

Material::Material(int number_, MaterialType kind_, std::wstring name_, bool flag_, double value1_,
                   int count1_, double value2_, int count2_, double value3_, int count3_, double value4_,
                   std::wstring secondText_)
    : kind(kind_), number(number_), name(std::move(name_)), flag(flag_), value1(value1_), count1(count1_),
      value2(value2_), count2(count2_), value3(value3_), count3(count3_), value4(value4_),
      secondText(std::move(secondText_))
{
    CreateNewGUID();
}

void Material::CreateNewGUID()
{
    ::GUID id{};
    // The registry form has 32 digits, 4 hyphens and 2 braces, 38 characters in all, so 39 leaves
    // room for the terminator. On failure guid keeps its earlier text.
    wchar_t text[39];
    if (SUCCEEDED(CoCreateGuid(&id)) && StringFromGUID2(id, text, 39) > 0)
        guid = text;
}

MaterialList::MaterialList(MaterialType kind_, wchar_t const* name_, bool accepts_)
    : name(name_ ? name_ : L""), accepts(accepts_), kind(kind_)
{
}

MaterialList::MaterialList(MaterialType kind_, std::wstring name_, bool accepts_)
    : name(std::move(name_)), accepts(accepts_), kind(kind_)
{
}

MaterialList::MaterialList(MaterialType kind_, bool accepts_) : accepts(accepts_), kind(kind_) {}

void MaterialList::push_back(std::shared_ptr<Material> const& material)
{
    if (Takes(material))
        materials.push_back(material);
}

MaterialList::iterator MaterialList::insert(const_iterator position,
                                            std::shared_ptr<Material> const& material)
{
    if (!Takes(material))
        return materials.end();
    return materials.insert(position, material);
}

MaterialList::iterator MaterialList::findGUID(CString const& guid)
{
    // Entries can be null, since front, back and operator[] hand out assignable pointers, so each
    // is tested before its GUID is compared.
    return std::find_if(materials.begin(), materials.end(),
                        [&](auto const& m) { return m && m->GetGUID().Compare(guid) == 0; });
}

MaterialList::const_iterator MaterialList::findGUID(CString const& guid) const
{
    return std::find_if(materials.begin(), materials.end(),
                        [&](auto const& m) { return m && m->GetGUID().Compare(guid) == 0; });
}
