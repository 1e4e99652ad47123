#pragma once
// camhost's second form: add-ins loaded as plug-ins and their entries run from script lines, with the
// user's answers given by the script.
#include "platform/host/app/CamHostOptions.h"

#include <iosfwd>

// Runs the script file's lines, then the command lines; answers the exit status (1 for a bad line, a
// refused add-in, an unknown entry, a failed regeneration or a script that ran dry; 130 when Ctrl-C
// stopped it).
int RunCamHostScript(CamHostOptions const& options, std::ostream& out, std::ostream& err);
