// The print information add-in's exports and its start-up.
#include "QUORPrintInfo/QUORPrintInfoDlg.h"
#include "QUORPrintInfo/QUORPrintInfoResources.h"

#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "MCTivu/ExceptionHandler.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/ui/ExtensionModule.h"

namespace
{
AFX_EXTENSION_MODULE s_printInfoExtension{};

bool AttachPrintInfo(HINSTANCE module)
{
    // On failure nothing is published, so QUORPrintInfoString keeps giving empty texts.
    if (!AfxInitExtensionModule(s_printInfoExtension, module))
        return false;
    s_printInfoExtension.hResource = module;
    SetQUORPrintInfoResourceHandle(module);
    return true;
}

void DetachPrintInfo()
{
    // Undoes the attachment in reverse: the handle is withdrawn before the module is terminated.
    SetQUORPrintInfoResourceHandle(nullptr);
    AfxTermExtensionModule(s_printInfoExtension);
}

hostsdk::LibraryMain const s_printInfoMain(L"QUORPrintInfoRes", &AttachPrintInfo, &DetachPrintInfo);
} // namespace

extern "C" __attribute__((visibility("default"))) int m_version(int version)
{
    // Echoes a version from 2500 to 2599 and answers 2500 to others: 2550 gives 2550, 2600 gives
    // 2500.
    return version >= 2500 && version <= 2599 ? version : 2500;
}

extern "C" __attribute__((visibility("default"))) int QUORPrintInfoEntry(void*)
{
    // Declared outside the try block so that the add-in's resources stay current for the dialog
    // and the handler, and are switched back on either way out.
    QUORPrintInfoResourceSwitch const resources;
    ExceptionHandler::ActivateExceptionHandler();
    try
    {
        QUORPrintInfoDlg dialog(nullptr);
        dialog.DoModal();
    }
    catch (...)
    {
        // No exception may leave through the C interface; the result is 0 even then.
        ExceptionHandler::HandleException();
    }
    return 0;
}

extern "C" __attribute__((visibility("default"))) int m_main(void*)
{
    return QUORPrintInfoEntry(nullptr);
}

extern "C" __attribute__((visibility("default"))) int m_notify(int event)
{
    return DravinGeneric::m_notify(event);
}
