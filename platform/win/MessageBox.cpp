/*
 * Passes each message box to the recorder, or to the error stream when none is set, and answers at
 * once. The mutex stays locked while the recorder runs, so a recorder must not show a box or
 * replace the recorder itself.
 */
#include "platform/win/MessageBox.h"

#include "platform/win/WideText.h"

#include <iostream>
#include <mutex>

namespace winstub
{
namespace
{
std::mutex recorderMutex;
std::function<void(MessageBoxRecord const&)>& Recorder()
{
    static std::function<void(MessageBoxRecord const&)> recorder;
    return recorder;
}
} // namespace

int MessageBoxW(void*, std::wstring const& text, std::wstring const& caption, unsigned type)
{
    std::lock_guard lock(recorderMutex);
    // An empty function tests false, so setting one brings the error stream back.
    if (Recorder())
        Recorder()(MessageBoxRecord{text, caption, type});
    else
        std::cerr << "[" << WideToUtf8(caption) << "] " << WideToUtf8(text) << std::endl;
    return IdOk;
}

int MessageBoxA(void* owner, std::string const& text, std::string const& caption, unsigned type)
{
    return MessageBoxW(owner, Utf8ToWide(text), Utf8ToWide(caption), type);
}

void SetMessageBoxRecorder(std::function<void(MessageBoxRecord const&)> recorder)
{
    std::lock_guard lock(recorderMutex);
    Recorder() = std::move(recorder);
}
} // namespace winstub
