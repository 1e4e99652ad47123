#pragma once
// The contract of every parameter object that saves itself as one XML element, and the shared operations that
// write typed values as attribute texts, read them back leniently and walk nested elements.
//
// Reading is lenient throughout: a missing attribute, an unreadable number or an unknown word leaves the
// field as it was; nothing throws; diagnostics go to the debugger output only.
#include "Baskel/BaskelExport.h"
#include "Baskel/Params/ParamEnums.h"
#include "Tivu/VectorEnt.h"
#include "platform/ui/CString.h"

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class IXmlReader;
class IXmlWriter;
enum class ProfileDirection : int32_t;

// The child-element callbacks of one import, keyed by the child's full element name. Several callbacks may
// share a name; they are taken in the order they were added, which an unordered multimap would not keep.
class XmlCallbackTable
{
public:
    using Entry = std::pair<std::wstring, std::function<void()>>;
    using iterator = std::vector<Entry>::iterator;
    using const_iterator = std::vector<Entry>::const_iterator;

    void emplace(std::wstring name, std::function<void()> callback)
    {
        m_entries.emplace_back(std::move(name), std::move(callback));
    }
    void insert(Entry entry) { m_entries.push_back(std::move(entry)); }

    // The first entry registered under the name, or end().
    iterator find(std::wstring_view name)
    {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        {
            if (it->first == name)
                return it;
        }
        return m_entries.end();
    }
    iterator erase(iterator it) { return m_entries.erase(it); }

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

private:
    std::vector<Entry> m_entries;
};

class BASKEL_EXPORT IXMLSavable
{
public:
    using AttributeMap = std::unordered_map<std::wstring, std::wstring>;
    using CallbackTable = XmlCallbackTable;
    using Matrix3 = mathkit::Matrix<3, 3, double>;

    virtual ~IXMLSavable() = default;
    // On entry the reader stands on the object's element; on return it stands on the node after the element.
    virtual void Import(IXmlReader& reader, std::wstring suffix) = 0;
    virtual void Export(IXmlWriter& writer, std::wstring suffix) = 0;

    // Writing: one attribute with the value's text.
    static void WriteAttributeString(std::wstring const& name, IXmlWriter& writer, bool value);
    static void WriteAttributeString(std::wstring const& name, IXmlWriter& writer, int value);
    // 18 significant digits, so every double reads back exactly.
    static void WriteAttributeString(std::wstring const& name, IXmlWriter& writer, double value);
    static void WriteAttributeString(std::wstring const& name, IXmlWriter& writer, VectorEnt const& value);
    // The nine elements row by row.
    static void WriteAttributeString(std::wstring const& name, IXmlWriter& writer, Matrix3 const& value);
    static void WriteAttributeString(std::wstring const& name, IXmlWriter& writer,
                                     std::vector<int> const& value);
    static void WriteAttributeString(std::wstring const& name, IXmlWriter& writer,
                                     std::vector<double> const& value);
    static void WriteAttributeString(std::wstring const& name, IXmlWriter& writer, std::wstring const& value);
    static void WriteAttributeString(std::wstring const& name, IXmlWriter& writer, CString const& value);
    // Keeps a text literal from converting to bool.
    static void WriteAttributeString(std::wstring const& name, IXmlWriter& writer, wchar_t const* value);
    static void WriteAttributeString(std::wstring const& name, IXmlWriter& writer,
                                     InnerOuterBoundaryType const& value);
    static void WriteAttributeString(std::wstring const& name, IXmlWriter& writer,
                                     StockOnTopOption const& value);
    static void WriteAttributeString(std::wstring const& name, IXmlWriter& writer, BeadShape const& value);
    static void WriteAttributeString(std::wstring const& name, IXmlWriter& writer,
                                     BoundaryFillOrderType value);
    static void WriteAttributeString(std::wstring const& name, IXmlWriter& writer, RetractRule value);
    // "counterClockwise" for counter-clockwise, "clockwise" for every other value.
    static void WriteAttributeString(std::wstring const& name, IXmlWriter& writer, ProfileDirection value);

    // Reading: true when the attribute is present and its text accepted; the value is written only then.
    static bool GetValue(std::wstring const& name, AttributeMap const& map, bool& value);
    static bool GetValue(std::wstring const& name, AttributeMap const& map, int& value);
    static bool GetValue(std::wstring const& name, AttributeMap const& map, double& value);
    static bool GetValue(std::wstring const& name, AttributeMap const& map, VectorEnt& value);
    static bool GetValue(std::wstring const& name, AttributeMap const& map, Matrix3& value, bool transpose);
    // Lists keep their length: element i takes part i; elements without a part keep their values.
    static bool GetValue(std::wstring const& name, AttributeMap const& map, std::vector<int>& value);
    static bool GetValue(std::wstring const& name, AttributeMap const& map, std::vector<double>& value);
    static bool GetValue(std::wstring const& name, AttributeMap const& map, std::wstring& value);
    static bool GetValue(std::wstring const& name, AttributeMap const& map, CString& value);
    static bool GetValue(std::wstring const& name, AttributeMap const& map, InnerOuterBoundaryType& value);
    static bool GetValue(std::wstring const& name, AttributeMap const& map, StockOnTopOption& value);
    static bool GetValue(std::wstring const& name, AttributeMap const& map, BeadShape& value);
    static bool GetValue(std::wstring const& name, AttributeMap const& map, BoundaryFillOrderType& value);
    static bool GetValue(std::wstring const& name, AttributeMap const& map, RetractRule& value);
    static bool GetValue(std::wstring const& name, AttributeMap const& map, ProfileDirection& value);

    static bool ValueExists(std::wstring const& name, AttributeMap const& map);
    static std::wstring StreamToWString(std::wostringstream& stream);
    // Collects the attributes of the current element; the reader is back on the element afterwards.
    static void FillAttributeMap(IXmlReader& reader, AttributeMap& map);
    // Whether the current node's local name begins with the name (case-sensitive).
    static bool IsNodeLocalName(IXmlReader& reader, std::wstring const& name);
    // Hands each child element of the current element to the first unused callback registered under its name
    // and skips children without one; returns on the element's end tag. The caller's table is left unchanged.
    static void ImportChildren(IXmlReader& reader, CallbackTable& table);
    // Moves to the end of the element (skipping whatever it still holds) and, when asked, to the node after
    // it.
    static void FinishImport(IXmlReader& reader, std::wstring const& name, bool readNext);
};
