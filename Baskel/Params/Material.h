#pragma once
// The record of one deposition material, identified by a generated GUID text, and a named list of materials
// of one kind. For add-ins that keep material libraries; derived classes complete Material.
#include "Baskel/BaskelExport.h"
#include "platform/ui/CString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Kinds of material; a default-constructed list holds kind 2.
enum class MaterialType : int32_t
{
    listDefault = 2,
};

class BASKEL_EXPORT Material
{
public:
    Material(int number, MaterialType kind);
    Material(int number, MaterialType kind, std::wstring name, bool flag, double value1, int count1,
             double value2, int count2, double value3, int count3, double value4, std::wstring secondText);
    Material(Material const&) = default;
    Material& operator=(Material const&) = default;
    virtual ~Material() = default;

    // A new GUID in registry form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case digits.
    virtual void CreateNewGUID();

    MaterialType Kind() const { return kind; }
    int Number() const { return number; }
    CString const& GetGUID() const { return guid; }

protected:
    MaterialType kind;
    int number;
    CString guid;
    std::wstring name;
    bool flag = true;
    double value1 = 0.0;
    int count1 = 0;
    double value2 = 0.0;
    int count2 = 0;
    double value3 = 0.0;
    int count3 = 0;
    double value4 = 0.0;
    std::wstring secondText;
};

// Accepts only materials of its own kind, and none at all when built not to accept; copies share the
// materials.
class BASKEL_EXPORT MaterialList
{
public:
    using container = std::vector<std::shared_ptr<Material>>;
    using iterator = container::iterator;
    using const_iterator = container::const_iterator;

    MaterialList() = default;
    MaterialList(MaterialType kind, wchar_t const* name, bool accepts);
    MaterialList(MaterialType kind, std::wstring name, bool accepts);
    MaterialList(MaterialType kind, bool accepts);

    void push_back(std::shared_ptr<Material> const& material);
    // end() when the material is not accepted.
    iterator insert(const_iterator position, std::shared_ptr<Material> const& material);
    iterator erase(const_iterator position) { return materials.erase(position); }
    iterator erase(const_iterator first, const_iterator last) { return materials.erase(first, last); }
    // The first material whose GUID text equals the text exactly, or end().
    iterator findGUID(CString const& guid);
    const_iterator findGUID(CString const& guid) const;

    void pop_back() { materials.pop_back(); }
    void clear() { materials.clear(); }
    bool empty() const { return materials.empty(); }
    std::size_t size() const { return materials.size(); }
    std::shared_ptr<Material>& front() { return materials.front(); }
    std::shared_ptr<Material>& back() { return materials.back(); }
    iterator begin() { return materials.begin(); }
    iterator end() { return materials.end(); }
    const_iterator begin() const { return materials.begin(); }
    const_iterator end() const { return materials.end(); }
    std::shared_ptr<Material>& operator[](std::size_t i) { return materials[i]; }

    std::wstring const& Name() const { return name; }
    MaterialType Kind() const { return kind; }
    bool Accepts() const { return accepts; }

private:
    bool Takes(std::shared_ptr<Material> const& material) const
    {
        return accepts && material && material->Kind() == kind;
    }

    std::wstring name;
    bool accepts = true;
    MaterialType kind = MaterialType::listDefault;
    container materials;
};
