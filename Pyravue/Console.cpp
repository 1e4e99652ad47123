/*
 * Hands out the stream for console lines, std::cout until a caller sets another one.
 */
#include "Pyravue/Console.h"

#include <atomic>
#include <iostream>

namespace
{
std::atomic<std::ostream*> console{nullptr};
}

std::ostream& Console()
{
    std::ostream* stream = console.load();
    return stream ? *stream : std::cout;
}

void SetConsole(std::ostream* stream)
{
    console.store(stream);
}
