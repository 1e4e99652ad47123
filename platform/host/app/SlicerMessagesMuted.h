#pragma once
// The slicer reports its work on the standard output; the host keeps those texts out of its own output while
// it imports and slices.
#include <iostream>
#include <sstream>
#include <string>

class SlicerMessagesMuted
{
public:
    SlicerMessagesMuted() : m_previous(std::cout.rdbuf(m_sink.rdbuf())) {}
    // The slicer's stream passes every text straight to the buffer of the moment, so nothing is left over.
    ~SlicerMessagesMuted() { std::cout.rdbuf(m_previous); }
    SlicerMessagesMuted(SlicerMessagesMuted const&) = delete;
    SlicerMessagesMuted& operator=(SlicerMessagesMuted const&) = delete;

    // What the slicer wrote so far, as UTF-8.
    std::string Text() const { return m_sink.str(); }

private:
    std::ostringstream m_sink;
    std::streambuf* m_previous;
};
