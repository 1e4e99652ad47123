#pragma once
// One additive operation bound to its host operation for one command: a working copy of the host record,
// the operation's parameters (the caller's), its identity, miscellaneous values, tool, selected entities
// and chains, and the paths through which its parameter document travels. Built for a new operation from an
// identity, or from an existing record; the destructor removes the temporary entities made meanwhile, gives
// the levels their visibility back and closes the undo bracket.
#include "Baskel/Params/ControllerParams.h"
#include "Baskel/Params/ToolpathEngineParams.h"
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/binding/MCChains.h"
#include "Dravin/DravinGeneric/binding/MCEntityManager.h"
#include "Dravin/DravinGeneric/binding/MCToolManager.h"
#include "Tivu/ProfileList.h"
#include "Tivu/VectorEnt.h"
#include "platform/host/sdk/Operations.h"
#include "platform/ui/CString.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CWnd;
class DocumentFolderLock;
class UILabel;

class DRAVINGENERIC_EXPORT MCAMOp
{
public:
    // The identity a new host operation receives. The texts must be shorter than their record fields (60, 40
    // and 20 characters); longer ones are cut.
    struct OperationInfo
    {
        std::wstring name;
        std::wstring ownerName;
        std::wstring geometryEntry;
        std::wstring parameterEntry;
        std::wstring spareEntryA;
        std::wstring regenEntry;
        std::wstring spareEntryB;
        std::wstring spareEntryC;
        int32_t planeId = 1;
        // OperationType and ToolpathOperation values.
        int32_t process = 0;
        int32_t strategy = 0;
    };

    // Binds a new host operation, made next to its nearest neighbour of the same add-in, regenerate entry and
    // machine group (or from the defaults file); without a machine group no host operation is made.
    MCAMOp(OperationInfo const& info, ToolpathEngineParams& params);
    // Binds an existing operation.
    MCAMOp(operation const& record, ToolpathEngineParams& params);
    ~MCAMOp();
    MCAMOp(MCAMOp const&) = delete;
    MCAMOp& operator=(MCAMOp const&) = delete;

    operation const& Operation() const { return m_op; }
    long OperationId() const { return m_op.op_idn; }
    OperationInfo GetOpInfo() const { return m_info; }
    OperationInfo& GetOperationInfo() { return m_info; }
    std::wstring const& ParamFilePath() const { return m_paramFilePath; }
    // The data folder followed by "Orvex/".
    CString GetOrvexDir() const;
    // "Laser/Powder", "Wire/Arc" or "QUOR" for processes 1 to 3; empty for any other.
    CString ManufacturerToolCode() const;

    // The steps of construction, also run by saving.
    bool InitToolpathMachineGroup();
    bool InitOperation(OperationInfo const& info);
    // The identity from the record; process and strategy then from the parameters.
    void InitMCOpInfo();
    // The identity, written into the record.
    void InitMCOpInfo(OperationInfo const& info);
    void InitFilePaths();
    // The three views from the host's plane 1.
    void InitViews();
    void RestoreOperation() {}
    void DeleteOperation() {}

    // Restores the parameter document from the record's archive; true only when this archive was unpacked
    // into the document (an old document is removed first).
    bool WriteAMDataToXMLFile();
    // Stores the parameter document into the record's archive; true when it fits and was stored, else the
    // record keeps its previous archive. The archive file is removed in every case.
    bool LoadAMDataFromXMLFile();
    // Writes the parameter document (misc values included) to the path; false, logged, when it cannot.
    bool SaveDataToXML(std::wstring const& path);
    // The document folder as a folder of its own: a link there is replaced by a new folder, never followed.
    bool PrepareDocumentFolder();
    // Reads the parameter document at the path into the parameters. False also when the import refused
    // values of the document (the parameters then hold what the import took); the refusals stay for
    // ImportRefusals until the next load.
    bool LoadParameters(std::wstring const& path);
    // The values the last LoadParameters refused, a line each; empty when it refused none.
    std::wstring const& ImportRefusals() const { return m_importRefusals; }
    // Writes the operation into the host database; with refresh the host's record is taken first, keeping only
    // this record's tool slot. False when the parameters could not be stored (the record then keeps its
    // previous archive); StoreError says why.
    bool SaveOperation(bool refresh);
    std::wstring const& StoreError() const { return m_storeError; }
    // Asks the user whether to keep the operation: yes saves it, no deletes it.
    void SaveOrDeleteOperation();
    void UpdateEntityAssociationsInDatabase();
    // Stores the parameter document as the template entry prefix + name + ".xml" of the archive, replacing an
    // entry of that name. The name is cleaned as a file name first; an empty one stands for the default
    // template name.
    void AddEntryToZip(std::wstring const& archive, OperationType process, ToolpathOperation strategy,
                       std::wstring const& name);

    // The template library: "Orvex Operations.zip" and the template folder "Temp/Stream" in the Orvex folder.
    CString TemplateArchivePath() const { return CString(m_templateArchivePath); }
    CString TemplateFolderPath() const { return CString(m_templateFolder); }
    // The part file's title, "_" and the operation number.
    CString DefaultTemplateName() const { return m_defaultEntryName; }
    // "LP_" or "WA_" with the kind's word and "_" for families 1 and 2; empty for any other family or kind.
    CString TemplatePrefix(OperationType family, ToolpathOperation kind) const;
    // Unpacks the templates of the family and kind into the folder (emptied first), their prefix taken off;
    // answers their paths. Throws std::filesystem::filesystem_error when an unpacked file cannot be renamed or
    // deleted.
    std::vector<std::wstring> StreamOperationTypeToFolder(CString const& archive, OperationType family,
                                                          ToolpathOperation kind, CString const& folder) const;
    // The template document's comment; "Error loading comment" when it cannot be read or has none.
    std::wstring GetComment(std::wstring const& path) const;
    // The template document's display name; empty when it cannot be read or has none.
    std::wstring GetFriendlyName(std::wstring const& path) const;
    // Appends the text (UTF-8, line ends as CR LF) to folder/fileName, made when missing; nothing when the
    // file cannot be opened.
    void WriteInfoFile(CString const& folder, CString const& fileName, CString const& text);
    void RemoveEntry(CString const& entryName, CString const& archive);
    // Removes the folder with its contents when it exists; the first text is not used.
    void StreamAllFiles(CString const& first, CString const& folder);
    // Throws std::filesystem::filesystem_error when the folder cannot be removed.
    void DeleteDirectory(CString const& folder);

    // Tools: the operation's tool from the machine group or its library, or a new one.
    bool InitTool();
    bool FindTool(ToolSource source, ToolEquivalency rule, bool update);
    bool CreateTool();
    void BuildListOfOpTools();
    void BuildListOfLibTools();
    void MapToolInfoFromStrategy(std::vector<std::shared_ptr<ControllerParams>> const& controllers);
    void LoadToolFromStrategy(CString const& toolName);
    CString ToolName() { return m_params.ToolName(); }
    op_tool_info& GetOpToolInfo() { return m_op.tool; }
    std::shared_ptr<Cnc::Tool::TlAssembly> ToolAssembly() const { return m_toolAssembly; }
    MCToolManager* ToolManager() const { return m_toolManager.get(); }
    void SetToolAssembly(std::shared_ptr<Cnc::Tool::TlAssembly> assembly) { m_toolAssembly = std::move(assembly); }
    // The assembly last copied from the tool library into the machine group.
    std::shared_ptr<Cnc::Tool::TlAssembly> ImportedToolAssembly() const { return m_addedToolAssembly; }
    void SetImportedToolAssembly(std::shared_ptr<Cnc::Tool::TlAssembly> assembly)
    {
        m_addedToolAssembly = std::move(assembly);
    }
    int32_t ToolSlot() const { return m_toolSlot; }
    void SetToolSlot(int32_t slot) { m_toolSlot = slot; }
    std::wstring const& ToolLibraryPath() const { return m_toolLibraryPath; }
    void SetToolLibraryPath(std::wstring const& path) { m_toolLibraryPath = path; }
    MCEntityManager& SelectedEntities() { return m_selectedEntities; }

    // Selection of the host entities an operation works on. Every selecting and showing road puts the levels
    // and blanking it changed back before it returns; a cancelled or empty selection keeps the old one.
    // Hides the dialog while selecting, then shows the purpose's count "(%d)" in the label (also after a
    // cancel). Either pointer may be null.
    bool SelectGeometry(GeometryPurpose purpose, CWnd* dialog, UILabel* label);
    // True when a new selection was stored. The surface strategies (4, 8, 9) edit the operation's geometry
    // with the host's geometry editor instead, solids counting as their faces.
    bool SelectSliceableEntities(GeometryPurpose purpose);
    // The three flags are not used.
    bool SelectSurfaceEntities(GeometryPurpose purpose, bool flagA, bool flagB, bool flagC);
    // One picked entity replaces the purpose's entities; true when one was picked.
    bool SelectUniformRotarySliceableEntity(GeometryPurpose purpose);
    // Surface strategies only: makes the operation's solids visible (the levels shown and ids unblanked are
    // added to the lists) and, unless keep, writes their faces to the host's solid-surface scratch file. With
    // show and keep both false it closes the scratch file. Answers whether a solid was found.
    bool SelectSolidSurfaceEntities(GeometryPurpose purpose, bool show, std::vector<int32_t>& levels,
                                    std::vector<int32_t>& ids, bool keep);
    // Hides the levels again and blanks the ids again.
    void RestoreLevelAndBlankState(std::vector<int32_t> const& levels, std::vector<int32_t> const& ids);
    // Show the selection until the user presses the space bar.
    void ShowSelectedEntities(GeometryPurpose purpose);
    void ShowSelectedContainmentSurfaces();
    // Mark and unmark the purpose's entities in the host; the levels made visible go to the shared list.
    int FlagSelectedEntities(std::shared_ptr<std::vector<int32_t>> levels, GeometryPurpose purpose);
    void UnflagSelectedEntities(std::shared_ptr<std::vector<int32_t>> levels);
    // Without containment the selection replaces the purpose's entities; with it, the surfaces of the
    // selection that are not selected entities replace the containment surfaces. The plain list is emptied.
    void SetEntities(CncGaf::UtArray<DB_LIST_ENT*> const& selection, GeometryPurpose purpose, bool containment);
    void SetEntities(std::vector<DB_LIST_ENT*>& selection, GeometryPurpose purpose, bool containment);
    int NumEntities(GeometryPurpose purpose) const;
    int NumContainmentSurfs() const;
    void DeleteEntities(GeometryPurpose purpose);
    void DeleteContainmentSurfs(GeometryPurpose purpose);
    // Removes the operation's entity associations, solid faces included; the purpose is not used.
    void DeleteSldFaceEntities(GeometryPurpose purpose);
    MCEntityManager& ContainmentSurfaces() { return m_containmentSurfaces; }

    // Chains by chain type; a type without set counts 0, converts to nothing and deletes nothing in memory.
    int GetChainCountOfType(MCChainType type) const;
    CHAIN* GetSelectedChains(MCChainType type) const;
    // Lets the user pick (empty set) or edit the chains with the host's chain manager; its success flag.
    bool SelectChainsOfType(MCChainType type);
    // Forgets the set's chains (255: all sets) and removes the type's chains from the host operation.
    void DeleteChainsOfType(MCChainType type);
    // The chains as profile lists for the engines; warns when spine-guide or suppressant chains do not all
    // convert.
    std::vector<ProfileList> MakeProfilesFromChainsOfType(MCChainType type);
    // An empty set takes the chains for the operation; a held set gets them linked after its last chain.
    void AppendChainsToOp(MCChainType type, CHAIN* chains);
    // Writes every set whose chains differ from what the host operation holds.
    void SaveChainsToOp();

    // Miscellaneous values: ten integers and ten reals, numbered from 1.
    void InitMiscValues();
    void WriteMiscValuesToOp();
    // 0 outside 1 to the list's length.
    int32_t MiscInt(int n) const;
    double MiscReal(int n) const;
    // False, nothing changed, outside 1 to the list's length.
    bool SetMiscInt(int n, int32_t value);
    bool SetMiscReal(int n, double value);
    // Whether the post processor's defaults stand for the misc values (never for the large-format process).
    bool MiscDefaults() const { return m_miscDefaults; }
    void SetMiscDefaults(bool useDefaults) { m_miscDefaults = useDefaults; }
    // The operation's comment, written into the record when the operation is saved (cut to its field there).
    std::wstring const& Comment() const { return m_comment; }
    void SetComment(std::wstring const& comment) { m_comment = comment; }
    // The plane id, 1 when it is below 1.
    int32_t PlaneId() const;
    // Ids below 1 are ignored.
    void SetPlaneId(int32_t id);
    // The plane's axes as rows; components within the host tolerance of 0 are 0.
    VectorEnt::Matrix3 GetPlane() const;
    VectorEnt GetPlaneOrigin() const { return VectorEnt(0.0, 0.0, 0.0); }

protected:
    // The process code of a process number.
    static CString ProcessCode(int32_t process);
    // Writes the text terminated into the field, cut (and the cut logged) when it does not fit.
    static void WriteRecordText(char16_t* field, std::size_t capacity, std::wstring const& text,
                                wchar_t const* fieldName);
    template <std::size_t N>
    static void WriteRecordText(char16_t (&field)[N], std::wstring const& text, wchar_t const* fieldName)
    {
        WriteRecordText(field, N, text, fieldName);
    }
    void WriteIdentityTexts(operation& record) const;
    // Sets up the template archive (made holding "Info.txt" when missing; throws std::runtime_error "Error
    // creating zip in file!" when it cannot be made), the prefixes and the default template name.
    void InitParametersTemplateDir();
    // Takes the assembly as the operation's tool, or copies it into the machine group first.
    void TakeTool(std::shared_ptr<Cnc::Tool::TlAssembly> const& assembly);
    bool CopyTool(std::shared_ptr<Cnc::Tool::TlAssembly> const& assembly);
    void MakeToolManager(int32_t process);
    void SaveLevels();
    // The set of a chain type; null for 255 and types without set.
    MCChains* ChainSet(MCChainType type);
    MCChains const* ChainSet(MCChainType type) const;
    void RemoveTemporaryEntities();

    // The data folder's parameter documents, held from the start of the command to its end.
    std::unique_ptr<DocumentFolderLock> m_documentLock;
    // The newest database entry when the object was built; the entities after it are this command's.
    DB_LIST_ENT* m_dbMark = nullptr;
    int32_t m_dbMarkId = 0;
    bool m_miscDefaults = true;
    std::wstring m_comment;
    std::wstring m_paramFilePath;
    std::wstring m_importRefusals;
    // The template library's paths, its prefixes by family and kind and the operation words, filled by its
    // set-up.
    std::wstring m_templateArchivePath;
    std::wstring m_templateFolder;
    std::vector<CString> m_laserPowderPrefixes;
    std::vector<CString> m_wireArcPrefixes;
    std::vector<CString> m_operationWords;
    CString m_defaultEntryName;
    int32_t m_toolSlot = 0;
    std::wstring m_toolLibraryPath;
    std::unique_ptr<MCToolManager> m_toolManager;
    std::shared_ptr<Cnc::Tool::TlAssembly> m_toolAssembly;
    std::shared_ptr<Cnc::Tool::TlAssembly> m_addedToolAssembly;
    ToolpathEngineParams& m_params;
    operation m_op{};
    OperationInfo m_info;
    std::vector<double> m_miscReals;
    std::vector<int32_t> m_miscInts;
    int32_t m_machineGroup = 0;
    std::wstring m_docFileName;
    std::wstring m_archivePath;
    std::wstring m_docFolder;
    std::wstring m_storeError;
    MCEntityManager m_selectedEntities;
    MCEntityManager m_containmentSurfaces;
    MCDriveChains m_driveChains;
    MCContainmentChains m_containmentChains;
    MCOutlineChains m_outlineChains;
    MCStartLineChains m_startLineChains;
    MCStartPoints m_startPoints;
    MCSuppressantChains m_suppressantChains;
    MCSpineGuideChains m_spineGuideChains;
    // The host's active levels when bound to an existing record, and whether each was visible.
    int32_t m_levelCount = 0;
    std::unique_ptr<int32_t[]> m_levels;
    std::vector<bool> m_levelVisible;
};
