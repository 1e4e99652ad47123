/*
 * Passes each line to the shared logger and then to an optional listener; with logging off,
 * neither gets it.
 */
#include "Dravin/DravinGeneric/operation/OperationLog.h"

#include "Baskel/BaskelGlobals.h"
#include "Tivu/TivuLogger.h"

namespace DravinGeneric
{
namespace
{
std::function<void(std::wstring const&, int)>& LogListener()
{
    // Built on first use, so setting a listener during static initialisation works too.
    static std::function<void(std::wstring const&, int)> listener;
    return listener;
}
} // namespace

void LogLine(std::wstring const& text)
{
    if (!BaskelLogIt())
        return;
    BaskelLogger().Write(text);
    if (LogListener())
        LogListener()(text, -1);
}

void LogLine(std::wstring const& text, bool pass)
{
    // Checked per line, so switching logging takes effect from the next line.
    if (!BaskelLogIt())
        return;
    BaskelLogger().Write(text, pass);
    if (LogListener())
        LogListener()(text, pass ? 1 : 0);
}

void SetLogListener(std::function<void(std::wstring const& text, int pass)> listener)
{
    LogListener() = std::move(listener);
}
} // namespace DravinGeneric
