// The written STL files as host meshes on levels: the generator run, storing, the viewer and saving dialogs,
// the preview and the model kept as a host operation.
#include "Glorin/GlorinResources.h"
#include "Glorin/GlorinViewerDlg.h"
#include "Glorin/ModelBuild.h"
#include "Glorin/ModelBuildProgress.h"
#include "Glorin/STLGen/GlorinIR.h"
#include "Glorin/STLSavingDlg.h"
#include "Glorin/StockFileNames.h"

#include "MCTivu/DialogHelpers.h"
#include "MCTivu/HostDatabase.h"
#include "platform/host/sdk/Associations.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Events.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/HostTypes.h"
#include "platform/host/sdk/Levels.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Operations.h"
#include "platform/host/sdk/Selection.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/KeyState.h"
#include "platform/win/WideText.h"

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <string>

namespace
{
long DisplayMillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

// GetAsyncKeyState sets the top bit of its signed 16-bit result while the key is down, which makes
// the value negative.
bool EscHeld()
{
    return GetAsyncKeyState(VK_ESCAPE) < 0;
}

// Null is accepted because ShowLayerMeshes keeps a null entry for each layer that could not be
// stored.
void DeleteMesh(DB_LIST_ENT* mesh)
{
    if (!mesh)
        return;
    bool deleted = false;
    delete_ent(mesh, false, false, false, deleted, true);
}

// The host's event loop until the dialog posts its end: 1 OK, 2 Cancel; 0 when the wait ended without one.
int WaitForDialogEvent(wchar_t const* prompt)
{
    // The dialogs waited for here are modeless, so this loop keeps the host handling events while
    // they are open. Dialog events with other codes are passed over and the wait goes on.
    for (;;)
    {
        MCEvent event;
        if (get_event(prompt, event, MCEventKind::Dialog, 0) != 0)
            return 0;
        if (event.kind == MCEventKind::Dialog && (event.code == 1 || event.code == 2))
            return event.code;
    }
}
} // namespace

bool ModelBuild::PrepareOutputFolder(std::wstring& error) const
{
    // The folder is the part model's own: a link planted in its place is removed, never followed, so that
    // nothing of the folder it names is deleted or overwritten.
    std::error_code code;
    // symlink_status reports on the link itself, where status would report on its target. A
    // missing folder matches neither case below and goes straight to creation, while a plain file
    // of that name is removed first.
    std::filesystem::file_status const status = std::filesystem::symlink_status(outputFolder, code);
    if (std::filesystem::is_symlink(status) ||
        (std::filesystem::exists(status) && !std::filesystem::is_directory(status)))
    {
        std::filesystem::remove(outputFolder, code);
        if (code)
        {
            error = L"cannot replace " + outputFolder.wstring() + L": " +
                    std::wstring(code.message().begin(), code.message().end());
            return false;
        }
    }
    std::filesystem::create_directories(outputFolder, code);
    // The type is read again without following links, because create_directories also reports no
    // error for a link that leads to a directory. In that case code is clear and the message
    // carries no system reason.
    if (code || !std::filesystem::is_directory(std::filesystem::symlink_status(outputFolder, code)))
    {
        error = L"cannot make the folder " + outputFolder.wstring() +
                (code ? L": " + std::wstring(code.message().begin(), code.message().end()) : std::wstring());
        return false;
    }
    return true;
}

// Removes the STL files that earlier builds left. ShowLayerMeshes counts layer files upwards until
// one is missing, so leftovers would be shown as layers: if the last build wrote 12 and this one
// 8, files 8 to 11 have to go.
void ModelBuild::ClearOutputFolder(std::vector<std::filesystem::path> const& keep) const
{
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(outputFolder, error)))
        return;
    // Names are collected first and removed afterwards, since it is unspecified whether a
    // directory iterator notices files deleted while it runs.
    std::vector<std::filesystem::path> stale;
    for (auto const& entry : std::filesystem::directory_iterator(outputFolder, error))
    {
        std::wstring extension = entry.path().extension().wstring();
        for (wchar_t& c : extension)
            c = static_cast<wchar_t>(std::towlower(c));
        // The extension was lowered above, so .STL counts too. Other file types and folders whose
        // name ends in .stl are left alone.
        if (extension != L".stl" || entry.is_directory(error))
            continue;
        // Paths are compared as text, not as files on disk, so keep has to spell each path as
        // outputFolder joined with the file name, or a file just written would be deleted.
        if (std::find(keep.begin(), keep.end(), entry.path()) == keep.end())
            stale.push_back(entry.path());
    }
    for (auto const& path : stale)
        std::filesystem::remove(path, error);
}

void ModelBuild::BuildWithSTLGen(ModelBuildProgress& progress, ITivuUnknown& generator)
{
    auto* paths = lookupInterface<IGrelmStorage>(generator);
    auto* ir = dynamic_cast<STLGen::GlorinIR*>(paths);
    // The cast of a null pointer gives null, so this one test covers a storage without the
    // interface, one of another class and one with no content; all end quietly.
    if (!ir || ir->isEmpty())
        return;
    auto const start = std::chrono::steady_clock::now();
    progress.SetStatus(GlorinResourceText(GlorinText::GeneratorStatus));
    progress.SetHeading(GlorinResourceText(GlorinText::GeneratingModel));
    progress.SetDetail(L"");
    hourglass_cursor();
    STLGen::WriteOutcome outcome;
    // The generator gets its stop test through outcome, which also brings back the error text and
    // the list of written files.
    outcome.stop = [&] { return progress.EscapeHeld(); };
    auto lastText = std::chrono::steady_clock::now();
    int const result = ir->GenerateStock(outputFolder, layerMeshes, reduced,
                                         [&](int percent)
                                         {
                                             progress.SetBar(percent);
                                             auto const now = std::chrono::steady_clock::now();
                                             // The bar moves on every call, the text at most twice
                                             // a second: with calls at 300, 600 and 900 ms only
                                             // the one at 600 writes text, and the next is due
                                             // from 1100 ms.
                                             if (now - lastText >= std::chrono::milliseconds(500))
                                             {
                                                 lastText = now;
                                                 std::wstring const text =
                                                     L"Progress: model " + std::to_wstring(percent) + L"% written...";
                                                 progress.SetDetail(text);
                                                 progress.SetStatus(text);
                                             }
                                         },
                                         0, &outcome);
    restore_cursor();
    if (result == STLGen::StockWriteFailed)
    {
        Fail(L"The part model could not be written: " + winstub::Utf8ToWide(outcome.Error()));
        return;
    }
    // Any other result, such as a stop by the user, ends without a message.
    if (result != STLGen::StockWritten)
        return;
    // Old files are cleared only after a complete write, so a failed or stopped run does not
    // remove them here.
    ClearOutputFolder(outcome.Written());
    progress.SetDetail(GlorinResourceText(GlorinText::MeshWritten));
    progress.SetBar(100);
    wchar_t line[96];
    std::swprintf(line, 96, L"STLGen processed request in %ld milliseconds.\n", DisplayMillisecondsSince(start));
    OutputDebugStringW(line);
    // Escape at this point leaves the written files on disk but stores no mesh in the drawing.
    if (EscHeld())
        return;
    if (layerMeshes && !reduced)
        ShowLayerMeshes(progress);
    else
        ShowWholeModel(progress);
}

// Imports one STL file and gives its mesh the build's colour and level. Every failure, exceptions
// included, comes back as null, so one bad layer does not end the loop in ShowLayerMeshes.
DB_LIST_ENT* ModelBuild::StoreMesh(std::filesystem::path const& path)
{
    // The first layer takes currentLevel and each later one the next level: starting at 10, three
    // files go to 10, 11 and 12. The level is used up before the import, so a failed layer leaves
    // its level empty and the later ones keep their place.
    if (layerMeshes && levelPerLayer)
    {
        if (!layerLevels.empty())
            ++currentLevel;
        layerLevels.push_back(currentLevel);
    }
    UpdateStatusBarText(GlorinResourceText(GlorinText::StoringMesh).c_str());
    Matrix44 const identity{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    DB_LIST_ENT* stored = nullptr;
    try
    {
        if (!StoreSTLFileAsSTLMesh(path.wstring(), identity, &stored))
            return nullptr;
    }
    catch (...)
    {
        return nullptr;
    }
    // The mesh is taken as the last entity of the database, which relies on the import appending
    // it there and on nothing being added in between.
    DB_LIST_ENT* newest = Cnc::Globals::Database::DbEnd();
    ent e{};
    if (!newest || get_ent_from_eptr(newest, e) != 0)
        return nullptr;
    // e is a local copy of the record, so colour and level count only once rewrite_ent has put it
    // back.
    e.color = colour;
    e.level = currentLevel;
    rewrite_ent(e, 0);
    return newest;
}

bool ModelBuild::ShowLayerMeshes(ModelBuildProgress& progress)
{
    auto const start = std::chrono::steady_clock::now();
    std::vector<DB_LIST_ENT*> stored;
    for (std::int64_t k = 0;; ++k)
    {
        std::filesystem::path const path = LayerStockFile(outputFolder, k);
        std::error_code error;
        if (!std::filesystem::exists(path, error))
            break;
        DB_LIST_ENT* mesh = StoreMesh(path);
        if (!mesh)
            PostGlorinWarning(GlorinText::MeshNotStored);
        // Failed layers are pushed as null too, so that an index in stored equals the layer number
        // that droppedLayers refers to.
        stored.push_back(mesh);
    }
    std::wstring const line = L"Time to display all stl layers per level in milliseconds:" +
                              std::to_wstring(DisplayMillisecondsSince(start)) + L"\n";
    OutputDebugStringW(line.c_str());
    UpdateLevelsManager();
    // Without a level per layer StoreMesh records no levels, so there is nothing for the viewer to
    // step through and the meshes simply stay.
    if (layerLevels.empty())
        return !stored.empty();

    progress.ShowWindow(false);
    // Four endings follow. OK with keep deletes just the dropped layers, and OK without keep
    // deletes all. Cancel sets keepMeshes to 0 and so deletes all as well. A wait that ended
    // without an answer leaves keepMeshes as it was, and that value decides.
    bool const ok = RunViewer();
    if (ok && keepMeshes)
    {
        for (int position : droppedLayers)
        {
            // Positions come from the dialog, so they are checked against the number of layers
            // before they are used as an index.
            if (position >= 0 && position < static_cast<int>(stored.size()))
                DeleteMesh(stored[static_cast<std::size_t>(position)]);
        }
        return true;
    }
    if (!ok && keepMeshes)
        return true;
    for (DB_LIST_ENT* mesh : stored)
        DeleteMesh(mesh);
    return true;
}

// layerLevels must not be empty, since front() and back() are undefined on an empty vector;
// ShowLayerMeshes returns before this call in that case. True means OK, false means Cancel or a
// wait without an answer.
bool ModelBuild::RunViewer()
{
    GlorinResourceSwitch const resources;
    GlorinViewerDlg viewer(layerLevels.front(), layerLevels.back(), get_MainFrame());
    viewer.keepMeshes = keepMeshes;
    viewer.Create(GlorinViewerDlg::IDD, get_MainFrame());
    EnsureDialogIsOnScreen(viewer);
    viewer.ShowWindow(SW_SHOW);
    int const code = WaitForDialogEvent(L"");
    // Only the window goes here. The viewer object lives to the end of the function, so its fields
    // can still be read below.
    viewer.DestroyWindow();
    if (code == 1)
    {
        keepMeshes = viewer.keepMeshes;
        saveAsOperation = 0;
        operationName.clear();
        droppedLayers = viewer.droppedPositions;
        return true;
    }
    if (code == 2)
    {
        keepMeshes = 0;
        saveAsOperation = 0;
        operationName.clear();
    }
    return false;
}

void ModelBuild::RunSavingDialog()
{
    GlorinResourceSwitch const resources;
    STLSavingDlg saving;
    saving.keepMeshes = keepMeshes;
    saving.saveAsOperation = saveAsOperation;
    saving.operationName = operationName;
    saving.Create(STLSavingDlg::IDD, get_MainFrame());
    EnsureDialogIsOnScreen(saving);
    saving.ShowWindow(SW_SHOW);
    int const code = WaitForDialogEvent(L"");
    saving.DestroyWindow();
    if (code == 1)
    {
        keepMeshes = saving.keepMeshes;
        saveAsOperation = saving.saveAsOperation;
    }
    else if (code == 2)
    {
        keepMeshes = 0;
        saveAsOperation = 0;
    }
    // The typed name is taken over on Cancel as well as on OK; only a wait without an answer
    // leaves all three settings unchanged.
    if (code != 0)
        operationName = saving.operationName;
}

// Stores the single mesh and lets the saving dialog decide its fate: turned into an operation,
// left in the drawing, or shown as a preview and deleted. Saving as an operation is tested first
// and so wins over keepMeshes.
bool ModelBuild::ShowWholeModel(ModelBuildProgress& progress)
{
    std::filesystem::path const path = reduced ? ReducedStockFile(outputFolder) : FullStockFile(outputFolder);
    DB_LIST_ENT* mesh = StoreMesh(path);
    if (!mesh)
    {
        PostGlorinWarning(GlorinText::MeshNotStored);
        return false;
    }
    ent e{};
    if (get_ent_from_eptr(mesh, e) != 0)
    {
        PostGlorinWarning(GlorinText::MeshNotRead);
        return false;
    }
    progress.ShowWindow(false);
    RunSavingDialog();
    if (saveAsOperation)
    {
        progress.SetHeading(GlorinResourceText(GlorinText::SavingOperationHeading));
        progress.SetDetail(GlorinResourceText(GlorinText::SavingOperationDetail));
        progress.ShowBar(false);
        progress.ShowWindow(true);
        hourglass_cursor();
        StoreAsOperation(mesh);
        restore_cursor();
    }
    else if (!keepMeshes)
    {
        std::wstring const prompt = GlorinResourceText(GlorinText::PreviewPrompt);
        UpdateStatusBarText(prompt.c_str());
        int32_t count = 0;
        // The first call, with no buffer, only asks for the count; the second fills the vector
        // sized from it. The clamp keeps a negative count from turning into a huge size.
        get_visible_levels(&count, nullptr);
        std::vector<int32_t> visible(static_cast<std::size_t>(std::max(count, 0)));
        get_visible_levels(&count, visible.data());
        for (int32_t shown : visible)
        {
            // Only levels that were visible are hidden, and the same list is shown again later.
            // With 1, 5 and 9 visible and the mesh on 5, levels 1 and 9 go dark and come back,
            // while levels hidden before stay hidden.
            if (shown != currentLevel)
                set_level_visible(shown, false);
        }
        UpdateLevelsManager();
        cleartextall();
        write_str(prompt.c_str());
        // The mesh has to stay until this wait returns, as it is the preview itself.
        wait_for_space(prompt.c_str());
        cleartextall();
        DeleteMesh(mesh);
        for (int32_t shown : visible)
            set_level_visible(shown, true);
        UpdateLevelsManager();
    }
    return true;
}

// Turns the mesh into a host operation: create the record, tie the mesh to it, fill in its fields,
// then delete the loose mesh. Deletion comes last, so each early return leaves the mesh in the
// drawing.
void ModelBuild::StoreAsOperation(DB_LIST_ENT* mesh)
{
    operation record{};
    record.op_type = 139;
    bool added = false;
    operation_manager(record, 11, nullptr, added);
    if (!added)
        return;

    ent meshRecord{};
    if (get_ent_from_eptr(mesh, meshRecord) != 0)
        return;
    // The association links the two by id: op_idn from the record just added and the mesh's own id
    // in both entity fields, so it can be filled only after both are known.
    ent_assoc association{};
    association.kind = EntKind::Association;
    association.color = select_color;
    association.level = main_level;
    association.attrib = main_attrib;
    association.status = 1;
    association.op_idn = record.op_idn;
    association.ent_idn = meshRecord.id;
    association.ent_idn2 = meshRecord.id;
    association.assoc_kind = meshRecord.kind;
    association.eptr = mesh;
    bool tied = false;
    store_ent_assoc(association, nullptr, 2, &tied);
    if (!tied)
        return;

    op_db_entity entity{};
    Cnc::Tool::TpPartOpList& ops = OpList();
    // The stored operation is fetched again by id, because the fields below have to be changed in
    // the database's entry and not in the local record used to create it.
    if (!ops.DatabaseRetrieve(record.op_idn, entity, false, true))
        return;
    operation& op = entity.op;
    op.accepted = 1;
    op.saved = 1;
    // The comment is cut to 118 characters; substr takes a shorter or empty name whole.
    SetText(op.comment, operationName.substr(0, 118));
    op.colour = colour;
    op.display_state = 2;
    ops.UpdateListAndDB(entity, true, true, nullptr);
    ops.DatabaseRetrieve(record.op_idn, entity, false, true);
    nci_bin empty{};
    nci_manager(record.op_idn, 8, empty, 0, true);
    DeleteMesh(mesh);
}
