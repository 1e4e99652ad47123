#include "platform/host/app/ProgressLines.h"

#include "platform/win/WideText.h"

#include <iterator>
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
    // copied, and measured only once they start as a step does.
    while (*raw == L' ' || *raw == L'\n' || *raw == L'\r' || *raw == L'\t')
        ++raw;
    static constexpr wchar_t kStep[] = L"Calculating ";
    for (std::size_t i = 0; i + 1 < std::size(kStep); ++i)
        if (raw[i] != kStep[i])
            return;
    std::wstring_view const text(raw);
    if (m_layerStepsOnly && text.find(L" of ") == std::wstring_view::npos)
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
