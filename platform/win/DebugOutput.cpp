/*
 * Passes debugger texts to the innermost live capture and, when the environment variable is set,
 * to standard error. Both output calls end in Record, which first checks an atomic count and takes
 * the sink's mutex only if somebody listens. Captures form a stack through m_previous, and that
 * mutex also guards their stored texts, so reading them back can run beside senders.
 */
#include "platform/win/DebugOutput.h"

#include "platform/win/WideText.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace winstub
{
namespace
{
std::mutex g_sinkMutex;
DebugOutputCapture* g_capture = nullptr;
// The captures alive, read without the lock: the engines send texts from every thread on hot paths, and with
// nobody listening they must not meet on the sink's lock.
std::atomic<int> g_captures{0};

bool EchoToStderr()
{
    // Read once, on first use; setting the variable later has no effect.
    static bool const echo = std::getenv("ORVEX_DEBUG_OUTPUT") != nullptr;
    return echo;
}
} // namespace

bool SinkActive()
{
    return g_captures.load(std::memory_order_acquire) > 0 || EchoToStderr();
}

void Record(wchar_t const* text)
{
    if (g_captures.load(std::memory_order_acquire) == 0 && !EchoToStderr())
        return;
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    if (g_capture)
    {
        if (g_capture->m_keepTexts)
            g_capture->m_calls.emplace_back(text);
        if (g_capture->m_listener)
            g_capture->m_listener(text);
    }
    if (EchoToStderr())
    {
        std::string utf8 = WideToUtf8(text);
        std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    }
}

DebugOutputCapture::DebugOutputCapture()
{
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    m_previous = g_capture;
    g_capture = this;
    g_captures.fetch_add(1, std::memory_order_release);
}

DebugOutputCapture::DebugOutputCapture(std::function<void(wchar_t const*)> listener, bool keepTexts)
    : DebugOutputCapture()
{
    // The delegated constructor has already released the lock, which is not recursive, so it is
    // taken again here.
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    m_listener = std::move(listener);
    m_keepTexts = keepTexts;
}

DebugOutputCapture::~DebugOutputCapture()
{
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    // Captures must end in reverse order of their creation: only the innermost one is unlinked
    // here.
    if (g_capture == this)
        g_capture = m_previous;
    g_captures.fetch_sub(1, std::memory_order_release);
}

// Returns a copy made under the lock, so a listener, which runs with that lock held, must not call
// it.
std::vector<std::wstring> DebugOutputCapture::Calls() const
{
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    return m_calls;
}

std::wstring DebugOutputCapture::Text() const
{
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    std::wstring all;
    for (auto const& c : m_calls)
        all += c;
    return all;
}

void DebugOutputCapture::Clear()
{
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    m_calls.clear();
}
} // namespace winstub

void OutputDebugStringW(wchar_t const* text)
{
    if (text)
        winstub::Record(text);
}

bool IsDebuggerPresent()
{
    return winstub::SinkActive();
}

void OutputDebugStringA(char const* text)
{
    if (text)
        winstub::Record(winstub::Utf8ToWide(text).c_str());
}
