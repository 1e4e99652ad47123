#pragma once
// The simulator program: prepares the process, takes the simulation file from the command line and runs the
// main dialog; the program ends when the dialog does.
#include "platform/ui/WinApp.h"

#include <filesystem>

class PyravueApp : public CWinApp
{
public:
    BOOL InitInstance() override;
};

// The folder of the program's module file.
std::filesystem::path ProgramFolder();
// The simulation file path the command line names: its first argument, whole; empty without one.
std::wstring SimulationFileArgument(wchar_t const* commandLine);
