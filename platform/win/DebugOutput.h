#pragma once
// The debugger output sink. Texts go nowhere unless a capture is active or ORVEX_DEBUG_OUTPUT is set in the
// environment (then they are echoed to standard error). Tests install a DebugOutputCapture to read them back.
#include <functional>
#include <string>
#include <vector>

void OutputDebugStringW(wchar_t const* text);
// True while the texts go somewhere: a capture is active or ORVEX_DEBUG_OUTPUT is set.
bool IsDebuggerPresent();

namespace winstub
{
// Records every text sent to the debugger output while it lives; captures nest, the innermost one records.
class DebugOutputCapture
{
public:
    DebugOutputCapture();
    // Also hands every text to the listener as it arrives (a host showing progress live). The listener runs
    // under the sink's lock: it must not send debugger output itself. Without keepTexts the capture only
    // listens: a long run's texts are not held for Calls().
    explicit DebugOutputCapture(std::function<void(wchar_t const*)> listener, bool keepTexts = true);
    ~DebugOutputCapture();
    DebugOutputCapture(DebugOutputCapture const&) = delete;
    DebugOutputCapture& operator=(DebugOutputCapture const&) = delete;

    // One entry per OutputDebugStringW call, in order.
    std::vector<std::wstring> Calls() const;
    // All texts joined.
    std::wstring Text() const;
    void Clear();

private:
    friend void Record(wchar_t const* text);
    DebugOutputCapture* m_previous;
    std::function<void(wchar_t const*)> m_listener;
    bool m_keepTexts = true;
    std::vector<std::wstring> m_calls;
};
} // namespace winstub
