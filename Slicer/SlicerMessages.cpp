/*
 * Provides one process-wide wide stream that converts each piece of text to UTF-8 and passes it
 * straight to the standard output's buffer, holding nothing back itself.
 */
#include "Slicer/SlicerMessages.h"

#include "platform/win/WideText.h"

#include <iostream>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

namespace
{
class StdoutWideBuffer : public std::wstreambuf
{
protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        wchar_t ch = traits_type::to_char_type(c);
        Put(std::wstring(1, ch));
        return c;
    }
    std::streamsize xsputn(wchar_t const* s, std::streamsize n) override
    {
        Put(std::wstring(s, static_cast<std::size_t>(n)));
        return n;
    }
    int sync() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::streambuf* target = std::cout.rdbuf();
        return target ? target->pubsync() : 0;
    }

private:
    // The lock covers one piece, so output from several threads can interleave between insertions
    // but not within a piece. With no target buffer the text is dropped and the callers still
    // report success.
    void Put(std::wstring const& text)
    {
        std::string bytes = winstub::WideToUtf8(text);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (std::streambuf* target = std::cout.rdbuf())
            target->sputn(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::mutex m_mutex;
};
} // namespace

std::wostream& SlicerMessages()
{
    // Declared before the stream so that it is destroyed after it.
    static StdoutWideBuffer buffer;
    static std::wostream stream(&buffer);
    return stream;
}
