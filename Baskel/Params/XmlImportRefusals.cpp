#include "Baskel/Params/XmlImportRefusals.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace
{
// Maps live on the stack of their imports, so an address met again belongs to a newer map and is noted
// afresh. `at` is the map's element among the elements of the collector that noted it.
struct MapOrigin
{
    std::wstring element;
    std::vector<std::pair<std::wstring, uint32_t>> lines;
    XmlImportRefusals const* collector = nullptr;
    std::size_t at = SIZE_MAX;
    // Whether this map's reader met the element first: a second reader of it meets the same attributes.
    bool first = false;
};
thread_local XmlImportRefusals* t_collector = nullptr;
thread_local std::unordered_map<IXMLSavable::AttributeMap const*, MapOrigin> t_origins;
// The live collector's elements by their place in the document.
thread_local std::unordered_map<uint64_t, std::size_t> t_elementAt;
} // namespace

XmlImportRefusals::XmlImportRefusals() : m_outer(t_collector)
{
    t_collector = this;
}

XmlImportRefusals::~XmlImportRefusals()
{
    t_collector = m_outer;
    if (!t_collector)
        t_origins.clear();
    // The places are the inner collector's; an outer one's elements are found again by their maps.
    t_elementAt.clear();
}

bool XmlImportRefusals::Collecting()
{
    return t_collector != nullptr;
}

std::wstring XmlImportRefusals::Text() const
{
    std::wstring text;
    for (XmlImportRefusal const& r : m_list)
    {
        if (!text.empty())
            text += L'\n';
        text += r.element.empty() ? r.attribute : r.element + L' ' + r.attribute;
        text += L"=\"" + r.value + L"\"";
        if (r.line > 0)
            text += L" (line " + std::to_wstring(r.line) + L")";
        text += L' ' + r.reason;
    }
    return text;
}

std::vector<XmlUnreadName> XmlImportRefusals::Unread() const
{
    std::vector<XmlUnreadName> unread = m_skippedChildren;
    for (ElementRead const& e : m_elements)
    {
        for (std::size_t i = 0; i < e.attributes.size(); ++i)
        {
            if (!e.read[i])
                unread.push_back({e.element, e.attributes[i].first, e.attributes[i].second, false, e.lines[i]});
        }
    }
    std::stable_sort(unread.begin(), unread.end(),
                     [](XmlUnreadName const& a, XmlUnreadName const& b) { return a.line < b.line; });
    return unread;
}

std::wstring XmlImportRefusals::UnreadText() const
{
    std::wstring text;
    for (XmlUnreadName const& u : Unread())
    {
        if (!text.empty())
            text += L'\n';
        if (u.child)
            text += L"element " + u.name + L" in " + u.element;
        else
            text += u.element + L' ' + u.name + L"=\"" + u.value + L"\"";
        if (u.line > 0)
            text += L" (line " + std::to_wstring(u.line) + L")";
        text += L" is read by no parameter set";
    }
    return text;
}

void RefuseXmlValue(std::wstring const& name, IXMLSavable::AttributeMap const& map,
                    std::wstring const& reason)
{
    auto const it = map.find(name);
    if (it == map.end() || !t_collector)
        return;
    XmlImportRefusal refusal{std::wstring(), name, it->second, reason, 0};
    auto const origin = t_origins.find(&map);
    if (origin != t_origins.end())
    {
        refusal.element = origin->second.element;
        for (auto const& [attribute, line] : origin->second.lines)
        {
            if (attribute == name)
                refusal.line = line;
        }
    }
    t_collector->m_list.push_back(std::move(refusal));
}

void NoteXmlMapElement(IXMLSavable::AttributeMap const& map, std::wstring const& element, uint32_t line,
                       uint32_t column)
{
    if (!t_collector)
        return;
    MapOrigin& origin = t_origins[&map];
    origin.element = element;
    origin.lines.clear();
    origin.collector = t_collector;
    uint64_t const place = (uint64_t(line) << 32) | column;
    auto const [it, added] = t_elementAt.try_emplace(place, t_collector->m_elements.size());
    origin.first = added || t_collector->m_elements[it->second].element != element;
    if (origin.first)
    {
        it->second = t_collector->m_elements.size();
        t_collector->m_elements.push_back({element, line, column, {}, {}, {}});
    }
    origin.at = it->second;
}

void NoteXmlAttributeLine(IXMLSavable::AttributeMap const& map, std::wstring const& name,
                          std::wstring const& value, uint32_t line)
{
    if (!t_collector)
        return;
    MapOrigin& origin = t_origins[&map];
    origin.lines.emplace_back(name, line);
    if (!origin.first || origin.collector != t_collector || origin.at >= t_collector->m_elements.size())
        return;
    auto& e = t_collector->m_elements[origin.at];
    e.attributes.emplace_back(name, value);
    e.lines.push_back(line);
    e.read.push_back(false);
}

void NoteXmlAttributeRead(IXMLSavable::AttributeMap const& map, std::wstring const& name)
{
    if (!t_collector)
        return;
    auto const origin = t_origins.find(&map);
    if (origin == t_origins.end() || origin->second.collector != t_collector ||
        origin->second.at >= t_collector->m_elements.size())
        return;
    auto& e = t_collector->m_elements[origin->second.at];
    for (std::size_t i = 0; i < e.attributes.size(); ++i)
    {
        if (e.attributes[i].first == name)
            e.read[i] = true;
    }
}

void NoteXmlChildSkipped(std::wstring const& parent, std::wstring const& child, uint32_t line)
{
    if (!t_collector)
        return;
    t_collector->m_skippedChildren.push_back({parent, child, std::wstring(), true, line});
}
