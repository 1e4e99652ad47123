#pragma once
// Small dialog and folder helpers of the add-ins: texts from a given resource module, unit labels, dialogs
// brought back onto the screen, and the files of one type in a folder.
#include "MCTivu/MCTivuExport.h"
#include "platform/ui/CString.h"
#include "platform/win/Handles.h"

#include <vector>

class CWnd;

// The text of the id from the module (the current resource module for null); empty when it has none.
MCTIVU_EXPORT CString LoadResourceString(unsigned int id, HINSTANCE module);
// Sets the window's text to the metric or inch text of the module, as the host's units are; the module is
// current only during the call. False for a null window.
MCTIVU_EXPORT bool SetUnitsText(CWnd* window, unsigned int metricId, unsigned int inchId, HINSTANCE module);
// A window with a corner off every monitor is moved, topmost and unchanged in size, to the centre of the
// thread's main window (when that centre is on a monitor and the main window is larger than 5 by 5 pixels).
MCTIVU_EXPORT void EnsureDialogIsOnScreen(CWnd& window);
// The folder (ending in a separator) followed by the name of every entry of the type that is no folder.
MCTIVU_EXPORT void GetFilesOfTypeInFolder(CString const& folder, CString const& extension,
                                          std::vector<CString>& files);
// The ".mcam" files, then the ".ecam" files, as asked.
MCTIVU_EXPORT void GetAllMastercamFilesInFolder(CString const& folder, bool mcam, bool ecam,
                                                std::vector<CString>& files);
