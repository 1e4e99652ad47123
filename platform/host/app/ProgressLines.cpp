#include "platform/host/app/ProgressLines.h"

#include "platform/win/WideText.h"

#include <algorithm>
#include <ostream>
#include <string_view>

ProgressLines::ProgressLines(std::ostream& out, bool layerStepsOnly)
    : m_out(out), m_layerStepsOnly(layerStepsOnly)
{
}

ProgressLines::~ProgressLines()
{
    Flush();
}

void ProgressLines::Add(wchar_t const* raw)
{
    // Most texts are no step (the engines' warnings come once a move): they are looked at in place, not
    // copied.
    std::wstring_view text(raw);
    text.remove_prefix(std::min(text.size(), text.find_first_not_of(L" \n\r\t")));
    bool const step = text.starts_with(L"Calculating ") &&
                      (!m_layerStepsOnly || text.find(L" of ") != std::wstring_view::npos);
    if (!step)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_pending.empty() && !text.starts_with(m_pending))
        FlushLocked();
    m_pending = text;
}

void ProgressLines::Flush()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    FlushLocked();
}

void ProgressLines::FlushLocked()
{
    if (!m_pending.empty())
        m_out << winstub::WideToUtf8(L"  " + m_pending) << '\n' << std::flush;
    m_pending.clear();
}
