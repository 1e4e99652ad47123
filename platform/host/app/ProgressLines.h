#pragma once
// The engines' progress texts ("Calculating <step> for k of n", and once timed the same text again with the
// remaining time) as one line per step on a stream: a text that extends the one before replaces it.
#include <iosfwd>
#include <string>

class ProgressLines
{
public:
    // With layerStepsOnly, only texts that count steps ("... k of n") are taken: a regeneration also sends
    // its own stage texts, which the host shows as status lines already; any such text flushes the last step.
    explicit ProgressLines(std::ostream& out, bool layerStepsOnly = false);
    ~ProgressLines();
    ProgressLines(ProgressLines const&) = delete;
    ProgressLines& operator=(ProgressLines const&) = delete;

    void Add(wchar_t const* raw);
    void Flush();

private:
    std::ostream& m_out;
    bool m_layerStepsOnly;
    std::wstring m_pending;
};
