// The large-format add-in's exports and its start-up.
#include "Dravin/DravinQUOR/QUORLaunchers.h"
#include "Dravin/DravinQUOR/QUORResources.h"
#include "Dravin/DravinQUOR/QUORTpChecker.h"
#include "Dravin/DravinQUOR/QUORControlIds.h"
#include "Dravin/DravinQUOR/pages/QUOROutlinePageIds.h"
#include "Dravin/DravinQUOR/pages/QUORPassPageIds.h"
#include "Dravin/DravinQUOR/pages/QUORPlanarSlicePageIds.h"
#include "Dravin/DravinQUOR/pages/QUORSurfaceOutlinePageIds.h"

#include "platform/host/sdk/AddIns.h"
#include "platform/ui/ExtensionModule.h"
#include "platform/ui/Resources.h"
#include "platform/win/FileSystem.h"
#include "platform/win/LibraryStartup.h"

#include <exception>
#include <filesystem>
#include <string>

// C linkage keeps the plain function name, so an entry can be looked up by it, and default
// visibility keeps it exported even when the library is built with hidden symbols.
#define DRAVINQUOR_ENTRY extern "C" __attribute__((visibility("default")))

namespace
{
// Must stay above s_quorStartup, whose constructor fills it and whose destructor hands it back.
AFX_EXTENSION_MODULE s_quorExtension{};

// The page templates the add-in's sheets are made of: a resource file without one of them would let every
// command fail on its sheet, so the add-in does not start.
constexpr UINT kQUORPageTemplates[] = {
    DravinQUOR::kBeadPageTemplate,
    DravinQUOR::kControllerPageTemplate,
    DravinQUOR::kLeadsPageTemplate,
    DravinQUOR::kToolpathPageTemplate,
    DravinQUOR::kQUOROutlineGeometryTemplate,
    DravinQUOR::kQUOROutlinePassesTemplate,
    DravinQUOR::kQUOROutlineProcessTemplate,
    DravinQUOR::kQUOROutlineToolpathTemplate,
    DravinQUOR::kBoundaryPassesPageTemplate,
    DravinQUOR::kFillPassesPageTemplate,
    DravinQUOR::kThinwallPassesPageTemplate,
    DravinQUOR::kFillStyleDialogTemplate,
    DravinQUOR::kSurfaceOutlineGeometryTemplate,
    DravinQUOR::kSurfaceOutlinePassesTemplate,
    DravinQUOR::kSurfaceOutlineProcessTemplate,
    DravinQUOR::kSurfaceOutlineToolpathTemplate,
    DravinQUOR::kPlanarSliceGeometryTemplate,
    DravinQUOR::kPlanarSliceProcessTemplate,
    DravinQUOR::kPlanarSliceToolpathTemplate,
};

// The templates the module lacks, as "dialogs 19100, 19101"; empty when it has them all.
std::wstring MissingPageTemplates(HINSTANCE module)
{
    // The separator is added only once something is listed, so the first id gives "19100" and the
    // second extends it to "19100, 19101".
    std::wstring missing;
    for (UINT const id : kQUORPageTemplates)
        if (!uistub::FindDialogTemplate(module, id))
            missing += (missing.empty() ? L"" : L", ") + std::to_wstring(id);
    return missing;
}

// The resource module is taken from the add-in folder the host loads add-ins from, by its full path: a
// module of that name elsewhere on a search path never stands in for it. Without it the add-in refuses to
// load.
class DravinQUORStartup
{
public:
    // Runs while the library is being loaded, as part of building the static object below. A
    // failure cannot be returned from here, so each one is recorded with its reason and leaves
    // m_attached false.
    DravinQUORStartup()
    {
        try
        {
            std::wstring const folder = hostsdk::AddInFolder();
            // An empty folder would turn the path below into a relative one, resolved against the
            // current directory, which is just what the full path is there to prevent.
            if (folder.empty())
            {
                winstub::RecordStartupFailure(L"DravinQUOR", L"the host has no add-in folder");
                return;
            }
            std::filesystem::path const file =
                winstub::ToPath(folder) / "Resources" / "Orvex" / "DravinQUORRes.rsc";
            HINSTANCE module = uistub::LoadResourceFile(file);
            if (!module)
            {
                winstub::RecordStartupFailure(L"DravinQUOR", uistub::LastResourceError());
                return;
            }
            // Checked before the extension is initialised and the handle published, so a module
            // that lacks a template leaves neither of them to undo.
            if (std::wstring const missing = MissingPageTemplates(module); !missing.empty())
            {
                winstub::RecordStartupFailure(L"DravinQUOR", winstub::FromPath(file) +
                                                                 L": lacks the add-in's dialogs " + missing);
                return;
            }
            if (!AfxInitExtensionModule(s_quorExtension, module))
            {
                winstub::RecordStartupFailure(L"DravinQUOR", L"the library's start-up failed");
                return;
            }
            s_quorExtension.hResource = module;
            DravinQUOR::SetResourceHandle(module);
            // Set last, so the destructor undoes only a start-up that went all the way through.
            m_attached = true;
        }
        catch (std::exception const&)
        {
            // An exception leaving the constructor of a static object would end the process, so it
            // is turned into a recorded failure here.
            winstub::RecordStartupFailure(L"DravinQUOR", L"the library's start-up failed");
        }
    }
    ~DravinQUORStartup()
    {
        if (!m_attached)
            return;
        // Resource modules stay loaded for the life of the process: only the handle is given up.
        DravinQUOR::SetResourceHandle(nullptr);
        // Undone in the reverse order of the constructor: the published handle goes first, then
        // the extension.
        AfxTermExtensionModule(s_quorExtension);
    }
    // A copy would carry m_attached along and terminate the extension a second time.
    DravinQUORStartup(DravinQUORStartup const&) = delete;
    DravinQUORStartup& operator=(DravinQUORStartup const&) = delete;

private:
    bool m_attached = false;
};

// Static objects of one source file are built in order of definition and destroyed in reverse, so
// the extension record outlives this object.
DravinQUORStartup const s_quorStartup;

// The body every operation entry shares: the launcher with the add-in's resources current.
int RunEntry(void (*launcher)(OperationCommand), OperationCommand command)
{
    // The switch needs a name: a temporary would be destroyed at the end of this statement, before
    // the launcher runs. The launchers return nothing, so the 0 below says only that the launcher
    // came back.
    DravinQUOR::ResourceSwitch const resources;
    launcher(command);
    return 0;
}
} // namespace

// Echoes any version from 2500 to 2599 and answers 2500 for the rest: 2510 gives 2510, while 2400
// and 2600 both give 2500.
DRAVINQUOR_ENTRY int m_version(int version)
{
    return version >= 2500 && version < 2600 ? version : 2500;
}

// Returns 0 even when the ribbon could not be inserted; InsertRibbon only logs that.
DRAVINQUOR_ENTRY int m_open()
{
    DravinQUOR::InsertRibbon();
    return 0;
}

// The general entry does the same as QUORPSliceRegen: it regenerates the planar slice operation.
DRAVINQUOR_ENTRY int m_main(void*)
{
    return RunEntry(&RunQUORPlanarSliceOperation, OperationCommand::Regen);
}

DRAVINQUOR_ENTRY int m_notify(int)
{
    return 0;
}

// Each of the three operations has four entries: one creates, one regenerates and two edit. The
// pointer argument is not used by any of them.
DRAVINQUOR_ENTRY int QUORPSliceCreate(void*)
{
    return RunEntry(&RunQUORPlanarSliceOperation, OperationCommand::Create);
}

DRAVINQUOR_ENTRY int QUORPSliceRegen(void*)
{
    return RunEntry(&RunQUORPlanarSliceOperation, OperationCommand::Regen);
}

DRAVINQUOR_ENTRY int QUORPSliceGeom(void*)
{
    return RunEntry(&RunQUORPlanarSliceOperation, OperationCommand::Edit);
}

// Runs the same edit as QUORPSliceGeom; the two exported names differ only for the caller.
DRAVINQUOR_ENTRY int QUORPrmMgrPSlice(void*)
{
    return RunEntry(&RunQUORPlanarSliceOperation, OperationCommand::Edit);
}

DRAVINQUOR_ENTRY int QUOROutlineCreate(void*)
{
    return RunEntry(&RunQUOROutlineOperation, OperationCommand::Create);
}

DRAVINQUOR_ENTRY int QUOROutlineRegen(void*)
{
    return RunEntry(&RunQUOROutlineOperation, OperationCommand::Regen);
}

DRAVINQUOR_ENTRY int QUOROutlineGeom(void*)
{
    return RunEntry(&RunQUOROutlineOperation, OperationCommand::Edit);
}

DRAVINQUOR_ENTRY int QUORPrmMgrOutline(void*)
{
    return RunEntry(&RunQUOROutlineOperation, OperationCommand::Edit);
}

DRAVINQUOR_ENTRY int QUORSurfOutCreate(void*)
{
    return RunEntry(&RunQUORSurfaceOutlineOperation, OperationCommand::Create);
}

DRAVINQUOR_ENTRY int QUORSurfOutRegen(void*)
{
    return RunEntry(&RunQUORSurfaceOutlineOperation, OperationCommand::Regen);
}

DRAVINQUOR_ENTRY int QUORSurfOutGeom(void*)
{
    return RunEntry(&RunQUORSurfaceOutlineOperation, OperationCommand::Edit);
}

DRAVINQUOR_ENTRY int QUORPrmMgrSurfOut(void*)
{
    return RunEntry(&RunQUORSurfaceOutlineOperation, OperationCommand::Edit);
}

// Unlike the operation entries this does not pass through RunEntry, so no resource switch is made
// here, and the caller gets the checker's own result.
DRAVINQUOR_ENTRY int QUORTpChecker(void*)
{
    return DravinQUOR::QUORTpChecker();
}

// This and the three entries after it do no work and report 0; they exist as exported names only.
DRAVINQUOR_ENTRY int UtilitiesGroup(void*)
{
    return 0;
}

DRAVINQUOR_ENTRY int UtilitiesGroupLauncher(void*)
{
    return 0;
}

DRAVINQUOR_ENTRY int OperationsGroup(void*)
{
    return 0;
}

DRAVINQUOR_ENTRY int OperationsGroupLauncher(void*)
{
    return 0;
}
