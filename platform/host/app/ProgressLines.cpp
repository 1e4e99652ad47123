#include "platform/host/app/ProgressLines.h"

#include "platform/win/WideText.h"

#include <ostream>

ProgressLines::ProgressLines(std::ostream& out, bool layerStepsOnly) : m_out(out), m_layerStepsOnly(layerStepsOnly)
{
}

ProgressLines::~ProgressLines()
{
    Flush();
}

void ProgressLines::Add(wchar_t const* raw)
{
    std::wstring text(raw);
    text.erase(0, text.find_first_not_of(L" \n\r\t"));
    bool const step = text.rfind(L"Calculating ", 0) == 0 &&
                      (!m_layerStepsOnly || text.find(L" of ") != std::wstring::npos);
    if (!step)
    {
        // Another stage's text ends the steps: their last line goes out before the host shows the stage.
        if (m_layerStepsOnly)
            Flush();
        return;
    }
    if (!m_pending.empty() && text.rfind(m_pending, 0) != 0)
        Flush();
    m_pending = text;
}

void ProgressLines::Flush()
{
    if (!m_pending.empty())
        m_out << winstub::WideToUtf8(L"  " + m_pending) << '\n' << std::flush;
    m_pending.clear();
}
