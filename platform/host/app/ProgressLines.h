#pragma once
// The engines' progress texts ("Calculating <step> for k of n", and once timed the same text again with the
// remaining time) as one line per step on a stream: a text that extends the one before replaces it.
#include <iosfwd>
#include <mutex>
#include <string>

class ProgressLines
{
public:
    // With layerStepsOnly, only texts that count steps ("... k of n") are taken: a regeneration also sends
    // its own stage texts, which the host shows as status lines already. The host flushes the last step
    // before a line of its own; other texts (warnings, which may come from threads making later layers
    // between a step's text and its timed form) leave it waiting.
    explicit ProgressLines(std::ostream& out, bool layerStepsOnly = false);
    ~ProgressLines();
    ProgressLines(ProgressLines const&) = delete;
    ProgressLines& operator=(ProgressLines const&) = delete;

    // Both on any thread.
    void Add(wchar_t const* raw);
    void Flush();

private:
    void FlushLocked();

    std::mutex m_mutex;
    std::ostream& m_out;
    bool m_layerStepsOnly;
    std::wstring m_pending;
};
