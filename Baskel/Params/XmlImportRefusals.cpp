#include "Baskel/Params/XmlImportRefusals.h"

#include <unordered_map>
#include <utility>

namespace
{
// Maps live on the stack of their imports, so an address met again belongs to a newer map and is noted
// afresh.
struct MapOrigin
{
    std::wstring element;
    std::vector<std::pair<std::wstring, uint32_t>> lines;
};
thread_local XmlImportRefusals* t_collector = nullptr;
thread_local std::unordered_map<IXMLSavable::AttributeMap const*, MapOrigin> t_origins;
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

void NoteXmlMapElement(IXMLSavable::AttributeMap const& map, std::wstring const& element)
{
    if (!t_collector)
        return;
    MapOrigin& origin = t_origins[&map];
    origin.element = element;
    origin.lines.clear();
}

void NoteXmlAttributeLine(IXMLSavable::AttributeMap const& map, std::wstring const& name, uint32_t line)
{
    if (!t_collector)
        return;
    t_origins[&map].lines.emplace_back(name, line);
}
