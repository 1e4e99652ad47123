#pragma once
// camhost's second form: add-ins loaded as plug-ins and their entries run from script lines, with the
// user's answers given by the script.
#include "platform/host/app/CamHostOptions.h"

#include <iosfwd>
#include <vector>

// A script line as `camhost --help` lists it; the parser reads its lines by the same table.
struct CamHostScriptLine
{
    wchar_t const* command;
    // The words after the command, as the help writes them; empty for none.
    wchar_t const* arguments;
    // What the line does, its lines joined by '\n'.
    wchar_t const* help;
};

// Every script line, in the order the help lists them.
std::vector<CamHostScriptLine> CamHostScriptLines();

// Runs the script file's lines, then the command lines; answers the exit status (1 for a bad line, a
// refused add-in, an unknown entry, a failed regeneration, a script that ran dry or one that ended with an
// answer nothing took; 130 when Ctrl-C stopped it).
int RunCamHostScript(CamHostOptions const& options, std::ostream& out, std::ostream& err);
