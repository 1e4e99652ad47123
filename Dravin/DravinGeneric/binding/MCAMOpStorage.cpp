// The operation's parameter document, its archive inside the host record, and saving the record.
#include "Dravin/DravinGeneric/binding/MCAMOp.h"

#include "Baskel/Params/XmlImportRefusals.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/operation/OperationLog.h"
#include "MCTivu/DialogHelpers.h"
#include "MCTivu/HostDatabase.h"
#include "platform/host/sdk/Messages.h"
#include "platform/ui/CString.h"
#include "platform/win/FileSystem.h"
#include "platform/win/ShellStream.h"
#include "platform/win/WholeFile.h"
#include "platform/win/WideText.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"
#include "platform/zip/ZipBridge.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace
{
// Host warnings of the library's own about the parameter archive (resource strings).
constexpr int kWarningDocumentNotWritten = 900;
constexpr int kWarningArchiveTooLarge = 901;
constexpr int kStringSaveOrDeleteText = 179;
constexpr int kStringSaveOrDeleteCaption = 286;

constexpr int32_t kMultiAxis = 4;
constexpr int32_t kExactOverlap = 8;
constexpr int32_t kFiveAxisOutline = 9;

struct StreamRelease
{
    void operator()(IStream* stream) const
    {
        if (stream)
            stream->Release();
    }
};
using StreamHandle = std::unique_ptr<IStream, StreamRelease>;

void ClearRecordBytes(operation& op, std::size_t first, std::size_t last)
{
    std::memset(reinterpret_cast<uint8_t*>(&op) + first, 0, last - first + 1);
}

void RemoveFileQuietly(std::wstring const& path)
{
    std::error_code ignored;
    std::filesystem::remove(winstub::ToPath(path), ignored);
}
} // namespace

bool MCAMOp::SaveDataToXML(std::wstring const& path)
{
    std::unique_ptr<IXmlWriter> writer = CreateXmlWriter();
    if (!writer)
    {
        DravinGeneric::LogLine(L"Failed to create XML tool. vq5114", false);
        return false;
    }
    std::ostringstream document;
    if (FAILED(writer->SetOutput(&document)))
    {
        DravinGeneric::LogLine(L"Failed to set output for XML tool. vq5115", false);
        return false;
    }
    m_params.SetMiscInts(std::vector<int>(m_miscInts.begin(), m_miscInts.end()));
    m_params.SetMiscReals(m_miscReals);
    m_params.Export(*writer, L"");
    std::string const bytes = (writer->Flush(), document.str());
    // A whole document or the previous one: a full disk never leaves a cut document to be zipped. Not synced,
    // as the archive unzipped into a document is not: both callers zip it at once (into the operation's archive
    // or a template library) and remove it.
    std::string why = "nothing to write to " + winstub::WideToUtf8(path);
    if (bytes.empty() || !winstub::WriteWholeFile(winstub::ToPath(path), bytes, &why, false))
    {
        m_storeError = winstub::Utf8ToWide(why);
        DravinGeneric::LogLine(L"Failed to write the additive parameters to the xml file " + path + L": " +
                                   m_storeError + L".",
                               false);
        return false;
    }
    DravinGeneric::LogLine(L"Additive parameters written to xml file.", true);
    return true;
}

bool MCAMOp::PrepareDocumentFolder()
{
    std::filesystem::path const folder = winstub::ToPath(m_docFolder);
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::symlink_status(folder, error);
    // The folder is the system's own under the user's data folder: a link planted there goes (the link,
    // not what it names) and a folder of ours takes its place.
    if (std::filesystem::is_symlink(status) && std::filesystem::remove(folder, error))
        status = std::filesystem::symlink_status(folder, error);
    if (!std::filesystem::exists(status))
    {
        std::filesystem::create_directories(folder.parent_path(), error);
        std::filesystem::create_directory(folder, error);
        status = std::filesystem::symlink_status(folder, error);
    }
    if (std::filesystem::is_directory(status))
        return true;
    m_storeError = L"the parameter document folder " + m_docFolder + L" is not a folder" +
                   (error ? L": " + winstub::Utf8ToWide(error.message()) : std::wstring());
    DravinGeneric::LogLine(m_storeError + L".", false);
    return false;
}

bool MCAMOp::LoadParameters(std::wstring const& path)
{
    m_importRefusals.clear();
    IStream* raw = nullptr;
    if (FAILED(SHCreateStreamOnFileW(path.c_str(), STGM_READ, &raw)) || !raw)
        return false;
    StreamHandle const stream(raw);
    std::unique_ptr<IXmlReader> reader = CreateXmlReader();
    if (!reader)
        return false;
    std::string bytes;
    char buffer[4096];
    for (;;)
    {
        ULONG read = 0;
        HRESULT const result = stream->Read(buffer, sizeof buffer, &read);
        if (FAILED(result))
            return false;
        bytes.append(buffer, read);
        if (result == S_FALSE || read == 0)
            break;
    }
    reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
    if (FAILED(reader->SetInput(bytes)))
        return false;
    // The misc lists keep their lengths on import: they are given the record's length first.
    std::vector<int> ints = m_params.MiscInts();
    std::vector<double> reals = m_params.MiscReals();
    ints.resize(std::max(ints.size(), std::size(m_op.misc_ints)), 0);
    reals.resize(std::max(reals.size(), std::size(m_op.misc_reals)), 0.0);
    m_params.SetMiscInts(ints);
    m_params.SetMiscReals(reals);
    XmlNodeType node = XmlNodeType_None;
    reader->Read(&node);
    {
        // A refused value keeps the parameter's previous one: the set is no longer the document's, and a
        // toolpath or template made from it would pass for the document's.
        XmlImportRefusals refusals;
        m_params.Import(*reader, L"");
        m_importRefusals = refusals.Text();
        // A name no reader takes fails nothing, but its value is not used.
        if (std::wstring const unread = refusals.UnreadText(); !unread.empty())
            DravinGeneric::LogLine(L"Warning: the additive parameters of " + path +
                                       L" hold names that are not used:\n" + unread,
                                   false);
    }
    if (!m_importRefusals.empty())
    {
        DravinGeneric::LogLine(L"The additive parameters of " + path + L" hold values that cannot be used:\n" +
                                   m_importRefusals,
                               false);
        return false;
    }
    DravinGeneric::LogLine(L"End of additive parameters import", true);
    return true;
}

bool MCAMOp::WriteAMDataToXMLFile()
{
    m_storeError.clear();
    int32_t const length = m_op.archive_length;
    if (length <= 0 || length > static_cast<int32_t>(OpBytes::ArchiveCapacity))
    {
        m_storeError = L"the operation holds no stored parameters";
        return false;
    }
    if (!PrepareDocumentFolder())
        return false;
    // The document's name is shared by every operation: an old one must never pass for this one's.
    RemoveFileQuietly(m_paramFilePath);
    std::string why;
    if (!winstub::WriteWholeFile(winstub::ToPath(m_archivePath),
                                 std::string_view(reinterpret_cast<char const*>(m_op.archive), std::size_t(length)),
                                 &why, false))
    {
        m_storeError =
            L"cannot write the parameter archive " + m_archivePath + L": " + winstub::Utf8ToWide(why);
        DravinGeneric::LogLine(m_storeError + L".", false);
        return false;
    }
    if (RunUnzipperFnc(m_archivePath, m_docFolder, m_paramFilePath))
        return true;
    // The document is read from what the archive unpacked to: without this its reader would say only that
    // there is no document.
    m_storeError = L"the parameter document " + m_paramFilePath +
                   L" could not be unpacked from its archive: " + winstub::Utf8ToWide(LastZipBridgeError());
    DravinGeneric::LogLine(m_storeError + L".", false);
    return false;
}

bool MCAMOp::LoadAMDataFromXMLFile()
{
    if (!PrepareDocumentFolder())
        return false;
    // Why no archive could be made, for the caller's message.
    if (!RunZipperFnc(m_archivePath, m_paramFilePath, m_docFileName))
        m_storeError = L"the parameter archive of " + m_paramFilePath + L" could not be made: " +
                       winstub::Utf8ToWide(LastZipBridgeError());
    bool stored = false;
    {
        std::ifstream archive(winstub::ToPath(m_archivePath), std::ios::binary);
        if (archive)
        {
            std::string const bytes(std::istreambuf_iterator<char>(archive), {});
            if (!archive.bad() && !bytes.empty() && bytes.size() <= OpBytes::ArchiveCapacity)
            {
                m_op.archive_length = static_cast<int32_t>(bytes.size());
                std::memcpy(m_op.archive, bytes.data(), bytes.size());
                stored = true;
            }
            else if (bytes.size() > OpBytes::ArchiveCapacity)
            {
                DravinGeneric::LogLine(L"The parameter archive of " + std::to_wstring(bytes.size()) +
                                           L" bytes does not fit in the operation (at most " +
                                           std::to_wstring(OpBytes::ArchiveCapacity) +
                                           L"); the previous parameters were kept.",
                                       false);
                post_warning(kWarningArchiveTooLarge, DravinGeneric::GetChookResourceHandle(), nullptr, false);
            }
        }
    }
    RemoveFileQuietly(m_archivePath);
    return stored;
}

bool MCAMOp::SaveOperation(bool refresh)
{
    m_storeError.clear();
    Cnc::Tool::TpPartOpList& list = OpList();
    auto entity = std::make_unique<op_db_entity>();
    list.DatabaseRetrieve(m_op.op_idn, *entity, false, true);
    if (refresh)
    {
        entity->op.tool.slot = m_op.tool.slot;
        m_op = entity->op;
        WriteMiscValuesToOp();
        m_op.selected = 1;
    }
    InitTool();
    InitViews();
    bool stored = PrepareDocumentFolder() && SaveDataToXML(m_paramFilePath);
    if (stored)
    {
        stored = LoadAMDataFromXMLFile();
        if (!stored && m_storeError.empty())
            m_storeError = L"the parameter archive of " + m_paramFilePath + L" could not be made";
    }
    else
    {
        // The document may be old or empty: zipping it would store another state than the parameters'.
        DravinGeneric::LogLine(L"The operation's parameters were not stored; its previous parameters were kept.",
                               false);
        post_warning(kWarningDocumentNotWritten, DravinGeneric::GetChookResourceHandle(), nullptr, false);
        // The reason (a full disk, the file-size limit), which the log alone kept.
        if (!m_storeError.empty())
            post_warning(L"%s", m_storeError.c_str(), nullptr, false);
    }

    ClearRecordBytes(m_op, 6224, 6693);
    ClearRecordBytes(m_op, 6965, 7179);
    ClearRecordBytes(m_op, 6748, 6882);
    m_op.planeId = m_info.planeId;
    m_op.process = m_info.process;
    m_op.strategy = m_info.strategy;
    WriteRecordText(m_op.comment, m_comment, L"comment");
    m_op.dirty = 1;
    m_op.views[0].work_offset = static_cast<int16_t>(m_params.WorkOffset());
    std::memset(m_op.spareEntryA, 0, sizeof m_op.spareEntryA);
    std::memset(m_op.spareEntryB, 0, sizeof m_op.spareEntryB);
    std::memset(m_op.spareEntryC, 0, sizeof m_op.spareEntryC);

    entity->op = m_op;
    entity->op.update_mark = 0;
    list.UpdateListAndDB(*entity, true, true, nullptr);
    if (list.DatabaseRetrieve(m_op.op_idn, *entity, false, true))
        m_op = entity->op;
    UpdateEntityAssociationsInDatabase();
    cur_op = m_op;
    return stored;
}

void MCAMOp::SaveOrDeleteOperation()
{
    HINSTANCE const resources = DravinGeneric::GetChookResourceHandle();
    CString const text = LoadResourceString(kStringSaveOrDeleteText, resources);
    CString const caption = LoadResourceString(kStringSaveOrDeleteCaption, resources);
    if (message_box_yes_no(text.GetString(), caption.GetString(), 32, nullptr))
        SaveOperation(true);
    else
        OpList().DeleteListAndDB(m_op.op_idn, true, false);
}

void MCAMOp::UpdateEntityAssociationsInDatabase()
{
    int32_t const strategy = m_info.strategy;
    m_selectedEntities.AttachEntsToOp(
        m_op.op_idn, strategy == kMultiAxis || strategy == kExactOverlap || strategy == kFiveAxisOutline);
    auto entity = std::make_unique<op_db_entity>();
    if (OpList().DatabaseRetrieve(m_op.op_idn, *entity, false, true))
        m_op = entity->op;
}
