#pragma once
// One debugger message each: text and numbers go in with the usual stream formatting, and the destructor sends
// the whole line (a newline appended) to the debugger output under a process-wide lock, so lines written by
// several threads never mix.
#include <sstream>

class dbgview_stream : public std::ostringstream
{
public:
    dbgview_stream() = default;
    dbgview_stream(dbgview_stream const&) = delete;
    dbgview_stream& operator=(dbgview_stream const&) = delete;
    ~dbgview_stream() override;
};

class wdbgview_stream : public std::wostringstream
{
public:
    wdbgview_stream() = default;
    wdbgview_stream(wdbgview_stream const&) = delete;
    wdbgview_stream& operator=(wdbgview_stream const&) = delete;
    ~wdbgview_stream() override;
};
