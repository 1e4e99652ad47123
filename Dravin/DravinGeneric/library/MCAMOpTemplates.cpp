// The operation template library of MCAMOp: the template archive's set-up, unpacking one family and kind of
// templates, reading their comments and storing a template entry.
#include "Dravin/DravinGeneric/binding/MCAMOp.h"

#include "Baskel/Params/IXMLSavable.h"
#include "Dravin/DravinGeneric/library/TemplateArchive.h"
#include "Dravin/DravinGeneric/library/ZipArchiveWriter.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/win/FileNameCleanup.h"
#include "platform/win/FileSystem.h"
#include "platform/xml/XmlReader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
constexpr wchar_t kTemplateArchiveName[] = L"Orvex Operations.zip";
constexpr wchar_t kInfoFileName[] = L"Info.txt";
constexpr wchar_t kFolderNotice[] =
    L"This folder is necessary for the parameters database.\nDo not remove ANY of the files or folders.\n";
constexpr wchar_t const* kOperationWords[] = {L"Undefined",  L"PlanarSlice", L"Outline",     L"SurfaceOutline",
                                              L"MultiAxis",  L"Rotary",      L"RadialSlice", L"SpineSlice",
                                              L"ExactOverlap", L"Skelbin"};

// The detail says why, where the archive reader refused something.
void LogTemplateEvent(int level, wchar_t const* format, std::wstring const& path, std::wstring const& detail = {})
{
    CString message;
    message.Format(format, path.c_str());
    LogMastercamEvent(level, L"Event Manager", message.GetString(), detail.c_str());
}

// The attribute of the first node whose local name begins with the element name; the fallback when the file
// cannot be read, the node is not there before a fault, or it lacks the attribute.
std::wstring ReadTemplateAttribute(std::wstring const& path, std::wstring const& element, std::wstring const& name,
                                   std::wstring fallback)
{
    std::ifstream in(winstub::ToPath(path), std::ios::binary);
    if (!in)
        return fallback;
    std::string const bytes(std::istreambuf_iterator<char>(in), {});
    std::unique_ptr<IXmlReader> reader = CreateXmlReader();
    if (!reader || FAILED(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
        FAILED(reader->SetInput(bytes)))
        return fallback;
    XmlNodeType type = XmlNodeType_None;
    while (reader->Read(&type) == S_OK)
    {
        if (!IXMLSavable::IsNodeLocalName(*reader, element))
            continue;
        IXMLSavable::AttributeMap attributes;
        IXMLSavable::FillAttributeMap(*reader, attributes);
        if (IXMLSavable::ValueExists(name, attributes))
            IXMLSavable::GetValue(name, attributes, fallback);
        break;
    }
    return fallback;
}

std::string NarrowPath(std::wstring const& path)
{
    return winstub::ToPath(path).string();
}
} // namespace

void MCAMOp::InitParametersTemplateDir()
{
    std::wstring const orvex = GetOrvexDir().GetString();
    m_templateArchivePath = orvex + kTemplateArchiveName;
    m_templateFolder = orvex + L"Temp/" + L"Stream";
    m_operationWords.clear();
    m_laserPowderPrefixes.clear();
    m_wireArcPrefixes.clear();
    for (wchar_t const* word : kOperationWords)
    {
        m_operationWords.emplace_back(word);
        m_laserPowderPrefixes.push_back(CString(L"LP") + L"_" + word + L"_");
        m_wireArcPrefixes.push_back(CString(L"WA") + L"_" + word + L"_");
    }
    WriteInfoFile(orvex.c_str(), kInfoFileName, kFolderNotice);
    if (!winstub::PathFileExists(m_templateArchivePath))
    {
        // Throws "Error creating zip in file!" when the archive cannot be made.
        ZipArchiveWriter writer(NarrowPath(m_templateArchivePath), "");
        writer.AddPath(NarrowPath(orvex + kInfoFileName));
        writer.Close();
    }
    std::wstring const part = GetPartFileName();
    m_defaultEntryName = CString(winstub::ToPath(part).stem().wstring() + L"_" + std::to_wstring(m_op.op_idn));
}

CString MCAMOp::TemplatePrefix(OperationType family, ToolpathOperation kind) const
{
    std::size_t const index = static_cast<std::size_t>(kind);
    if (index >= m_laserPowderPrefixes.size())
        return {};
    if (family == OperationType::laserPowder)
        return m_laserPowderPrefixes[index];
    if (family == OperationType::wireArc)
        return m_wireArcPrefixes[index];
    return {};
}

void MCAMOp::WriteInfoFile(CString const& folder, CString const& fileName, CString const& text)
{
    std::wstring const path = std::wstring(folder.GetString()) + L"/" + fileName.GetString();
    std::ofstream out(winstub::ToPath(path), std::ios::binary | std::ios::app);
    if (!out)
        return;
    std::string bytes;
    for (char const c : winstub::ToPath(text.GetString()).string())
    {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    out << bytes;
}

std::vector<std::wstring> MCAMOp::StreamOperationTypeToFolder(CString const& archive, OperationType family,
                                                              ToolpathOperation kind, CString const& folder) const
{
    std::wstring const prefix = TemplatePrefix(family, kind).GetString();
    std::wstring const folderText = folder.GetString();
    std::filesystem::path const folderPath = winstub::ToPath(folderText);
    std::error_code ec;
    if (std::filesystem::is_directory(folderPath, ec))
    {
        std::vector<std::filesystem::path> listed;
        for (std::filesystem::directory_iterator it(folderPath, ec), end; !ec && it != end; it.increment(ec))
            listed.push_back(it->path());
        if (listed.empty())
            LogTemplateEvent(0, L"Failed to Find Files, Path -> %s", folderText);
        else
        {
            for (std::filesystem::path const& entry : listed)
            {
                std::wstring const path = folderText + L"/" + entry.filename().wstring();
                // Deleted as a file: a subfolder stays, and so does the folder then.
                bool const deleted = !std::filesystem::is_directory(entry, ec) && std::filesystem::remove(entry, ec);
                LogTemplateEvent(deleted ? 0 : 2,
                                 deleted ? L"Deleted File, Path -> %s" : L"Failed to Delete File, Path -> %s", path);
            }
            bool const removed = std::filesystem::remove(folderPath, ec) && !ec;
            LogTemplateEvent(removed ? 0 : 2,
                             removed ? L"Deleted Directory, Path -> %s" : L"Failed to Delete Directory, Path -> %s",
                             folderText);
        }
    }
    LogTemplateEvent(0, L"Creating Directory, Path -> %s", folderText);
    winstub::CreateDirectory(folderText);
    bool const created = winstub::PathIsDirectory(folderText);
    LogTemplateEvent(created ? 0 : 2,
                     created ? L"Directory Created Successfully, Path -> %s" : L"Directory Creation Failed, Path -> %s",
                     folderText);
    LogMastercamEvent(0, L"Event Manager", folderText.c_str(), L"");
    LogMastercamEvent(0, L"Event Manager", archive.GetString(), L"");
    LogMastercamEvent(0, L"Event Manager", L"Extracting..", L"");
    wchar_t const* archiveText = archive.GetString();
    wchar_t const* target = folderText.c_str();
    // Whatever was extracted is used; a refused archive says why, or the list would only come up short.
    std::wstring refusal;
    if (!ExtractFilesFromZip(archiveText, target, &refusal))
        LogTemplateEvent(2, L"Failed to Extract Files, Path -> %s", archive.GetString(), refusal);

    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folderPath, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            files.push_back(it->path());
    // The file system's order is arbitrary; names give a stable one.
    std::sort(files.begin(), files.end());
    // Only a prefix that begins the file name marks the family and kind: another family's template may hold
    // it further on. The other files go first, so that no template takes the name of one still to be deleted
    // ("LP_PlanarSlice_Thick.xml" and another family's "Thick.xml").
    struct Unpacked
    {
        std::filesystem::path file;
        std::wstring base;
    };
    std::vector<Unpacked> kept;
    for (std::filesystem::path const& file : files)
    {
        std::wstring const name = file.filename().wstring();
        std::wstring const base = name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : L"";
        // A name that is the prefix alone, or with "." or ".." after it, names no template file.
        // A file that cannot be deleted stops the unpacking with the file system's error.
        if (base.empty() || base == L"." || base == L"..")
            std::filesystem::remove(file);
        else
            kept.push_back({file, base});
    }
    // A template's own name is shorter than its file's: renaming the shorter names first never puts one over a
    // file still waiting ("LP_PlanarSlice_LP_PlanarSlice_X.xml" becomes "LP_PlanarSlice_X.xml").
    std::vector<std::size_t> order(kept.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return kept[a].file.filename().native().size() < kept[b].file.filename().native().size();
    });
    // A rename that fails (a folder of the template's name in the way) stops the unpacking with the file
    // system's error, which names the operation and both paths.
    for (std::size_t i : order)
    {
        std::filesystem::path const renamed = folderPath / kept[i].base;
        if (renamed != kept[i].file)
            std::filesystem::rename(kept[i].file, renamed);
    }
    std::vector<std::wstring> result;
    for (std::size_t i = 0; i < kept.size(); ++i)
        result.push_back(folderText + L"/" + kept[i].base);
    return result;
}

std::wstring MCAMOp::GetComment(std::wstring const& path) const
{
    return ReadTemplateAttribute(path, L"MCParams", L"comment", L"Error loading comment");
}

std::wstring MCAMOp::GetFriendlyName(std::wstring const& path) const
{
    return ReadTemplateAttribute(path, L"AdditionalParameters", L"friendly_name", L"");
}

void MCAMOp::RemoveEntry(CString const& entryName, CString const& archive)
{
    wchar_t const* entry = entryName.GetString();
    wchar_t const* archiveText = archive.GetString();
    RemoveFileFromZip(entry, archiveText);
}

void MCAMOp::StreamAllFiles(CString const&, CString const& folder)
{
    std::error_code ec;
    if (std::filesystem::exists(winstub::ToPath(folder.GetString()), ec))
        DeleteDirectory(folder);
}

void MCAMOp::DeleteDirectory(CString const& folder)
{
    std::filesystem::remove_all(winstub::ToPath(folder.GetString()));
}

void MCAMOp::AddEntryToZip(std::wstring const& archive, OperationType process, ToolpathOperation strategy,
                           std::wstring const& name)
{
    // A typed name must not reach the path: separators or ".." would write and delete outside the folder.
    std::wstring base = winstub::CleanFileName(name);
    if (base.empty())
        base = winstub::CleanFileName(m_defaultEntryName.GetString());
    std::wstring const entryName = std::wstring(TemplatePrefix(process, strategy).GetString()) + base + L".xml";
    std::wstring const temporary = std::wstring(GetOrvexDir().GetString()) + entryName;
    wchar_t const* entry = entryName.c_str();
    wchar_t const* archiveText = archive.c_str();
    RemoveFileFromZip(entry, archiveText);
    SaveDataToXML(temporary);
    wchar_t const* file = temporary.c_str();
    std::wstring refusal;
    bool const added = AddFileToZip(file, archiveText, &refusal);
    LogTemplateEvent(added ? 0 : 2, added ? L"Added File, Path -> %s" : L"Failed to Add File, Path -> %s", temporary,
                     added ? std::wstring() : refusal);
    std::error_code removeError;
    bool const removed = std::filesystem::remove(winstub::ToPath(temporary), removeError);
    LogTemplateEvent(removed ? 0 : 2, removed ? L"Deleted Temp File, Path -> %s" : L"Failed to Delete File, Path -> %s",
                     temporary);
}
