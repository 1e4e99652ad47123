#pragma once
// Message boxes. There is no desktop here: a box is written to the standard error stream and answered with
// OK, and tests can record the boxes shown.
#include <functional>
#include <string>

namespace winstub
{
inline constexpr unsigned MbOk = 0x0;
inline constexpr int IdOk = 1;

struct MessageBoxRecord
{
    std::wstring text;
    std::wstring caption;
    unsigned type = 0;
};

// Texts in the active code page, which is UTF-8 here.
int MessageBoxA(void* owner, std::string const& text, std::string const& caption, unsigned type);
int MessageBoxW(void* owner, std::wstring const& text, std::wstring const& caption, unsigned type);

// Test hook: every box shown goes to the recorder instead of the error stream while one is set.
void SetMessageBoxRecorder(std::function<void(MessageBoxRecord const&)> recorder);
} // namespace winstub
