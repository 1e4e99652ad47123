/*
 * Edits an operation's ten integers and ten reals, with captions and default values parsed from
 * the active post file. On opening, the post's captions and defaults are loaded first and the
 * edits are then filled from the operation; the defaults reach the edits only through
 * OnPostDefaults. MapToParam carries the edits and the check box back when an edit loses focus, on
 * Enter and on OK, so the operation changes while the dialog is still open. Entry numbers run from
 * 1 to 10, and entry n sits at index n - 1 of each array and control table.
 */
#include "Dravin/DravinGeneric/nci/MiscValuesDialog.h"

#include "Dravin/DravinGeneric/binding/MCAMOp.h"

#include "Baskel/BaskelGlobals.h"
#include "Dravin/DravinGeneric/nci/NciResources.h"
#include "Tivu/TivuLogger.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Post.h"
#include "platform/ui/Resources.h"
#include "platform/win/FileSystem.h"
#include "platform/win/HostFolders.h"
#include "platform/win/KeyState.h"
#include "platform/win/ShellStream.h"
#include "platform/xml/XmlReader.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// The position in these four tables, not the size of the id, decides which value a control shows:
// the edit of integer 2 is 18057 and that of integer 4 is 18054. A label and its edit must keep
// the same index.
int const IntLabelIds[MiscValuesDialog::Count] = {18105, 18106, 18107, 18108, 18109,
                                                  18110, 18111, 18112, 18113, 18114};
int const IntEditIds[MiscValuesDialog::Count] = {18055, 18057, 18056, 18054, 18059,
                                                 18060, 18061, 18062, 18063, 18064};
int const RealLabelIds[MiscValuesDialog::Count] = {18115, 18116, 18117, 18118, 18119,
                                                   18120, 18121, 18122, 18123, 18124};
int const RealEditIds[MiscValuesDialog::Count] = {18065, 18068, 18067, 18066, 18069,
                                                  18070, 18071, 18072, 18073, 18074};
constexpr int UsePostValuesId = 18129;
constexpr int PostDefaultsId = 18128;
constexpr int OperationDefaultsId = 18023;
constexpr int StaticAId = 18619;
constexpr int StaticBId = 18130;

// The library's resource module in force for the dialog's life on the screen.
class MiscResourceScope
{
public:
    explicit MiscResourceScope(HINSTANCE module) : previous(AfxGetResourceHandle())
    {
        // With a null module, or one already in force, nothing is switched and the destructor
        // restores nothing.
        switched = module && module != previous;
        if (switched)
            AfxSetResourceHandle(module);
    }
    ~MiscResourceScope()
    {
        if (switched)
            AfxSetResourceHandle(previous);
    }
    MiscResourceScope(MiscResourceScope const&) = delete;
    MiscResourceScope& operator=(MiscResourceScope const&) = delete;

private:
    HINSTANCE previous;
    bool switched = false;
};

std::wstring MiscLower(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

// Label and other apply to neither unit system, so their texts are never taken as numbers.
bool MiscValueApplies(MiscValuesDialog::InfoType info, bool metric)
{
    using Info = MiscValuesDialog::InfoType;
    return info == Info::value || (info == Info::inchValue && !metric) || (info == Info::metricValue && metric);
}

// Copies the lines strictly between the begin marker and the next end marker, without their line ends.
bool MiscCopyControlBlock(std::wstring const& postFile, std::wstring const& xmlFile)
{
    std::ifstream in(winstub::ToPath(postFile), std::ios::binary);
    if (!in)
        return false;
    std::ofstream out(winstub::ToPath(xmlFile), std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    bool inside = false;
    for (std::string line; std::getline(in, line);)
    {
        // The file is read in binary mode, so lines ended by CR LF still carry the CR here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!inside)
        {
            // The marker may stand anywhere in its line, and the rest of that line is dropped with
            // it.
            inside = line.find("CTRL_TEXT_XML_BEGIN") != std::string::npos;
            continue;
        }
        if (line.find("CTRL_TEXT_XML_END") != std::string::npos)
            break;
        out << line;
    }
    return true;
}

bool MiscReadStream(IStream* stream, std::string& bytes)
{
    char buffer[1 << 14];
    for (;;)
    {
        ULONG read = 0;
        HRESULT const hr = stream->Read(buffer, sizeof buffer, &read);
        if (FAILED(hr))
            return false;
        // The bytes are appended before the test for the end, because the last read can deliver
        // data together with S_FALSE.
        bytes.append(buffer, read);
        if (hr == S_FALSE || read == 0)
            return true;
    }
}

void MiscLogFailure(std::wstring const& step)
{
    BaskelLogger().Write(L"Misc values: " + step + L" " + MiscValuesDialog::PostControlPath(), false);
}
} // namespace

// Each of the twenty edits needs its own entry here as well as its place in the id tables; an edit
// missing here would not store its value when it loses focus.
BEGIN_MESSAGE_MAP(MiscValuesDialog, MCDialog)
ON_EN_KILLFOCUS(18055, &MiscValuesDialog::OnEditLeft)
ON_EN_KILLFOCUS(18057, &MiscValuesDialog::OnEditLeft)
ON_EN_KILLFOCUS(18056, &MiscValuesDialog::OnEditLeft)
ON_EN_KILLFOCUS(18054, &MiscValuesDialog::OnEditLeft)
ON_EN_KILLFOCUS(18059, &MiscValuesDialog::OnEditLeft)
ON_EN_KILLFOCUS(18060, &MiscValuesDialog::OnEditLeft)
ON_EN_KILLFOCUS(18061, &MiscValuesDialog::OnEditLeft)
ON_EN_KILLFOCUS(18062, &MiscValuesDialog::OnEditLeft)
ON_EN_KILLFOCUS(18063, &MiscValuesDialog::OnEditLeft)
ON_EN_KILLFOCUS(18064, &MiscValuesDialog::OnEditLeft)
ON_EN_KILLFOCUS(18065, &MiscValuesDialog::OnEditLeft)
ON_EN_KILLFOCUS(18068, &MiscValuesDialog::OnEditLeft)
ON_EN_KILLFOCUS(18067, &MiscValuesDialog::OnEditLeft)
ON_EN_KILLFOCUS(18066, &MiscValuesDialog::OnEditLeft)
ON_EN_KILLFOCUS(18069, &MiscValuesDialog::OnEditLeft)
ON_EN_KILLFOCUS(18070, &MiscValuesDialog::OnEditLeft)
ON_EN_KILLFOCUS(18071, &MiscValuesDialog::OnEditLeft)
ON_EN_KILLFOCUS(18072, &MiscValuesDialog::OnEditLeft)
ON_EN_KILLFOCUS(18073, &MiscValuesDialog::OnEditLeft)
ON_EN_KILLFOCUS(18074, &MiscValuesDialog::OnEditLeft)
ON_BN_CLICKED(18128, &MiscValuesDialog::OnPostDefaults)
ON_BN_CLICKED(18023, &MiscValuesDialog::OnOperationDefaults)
ON_BN_CLICKED(18129, &MiscValuesDialog::OnUsePostValues)
END_MESSAGE_MAP()

MiscValuesDialog::MiscValuesDialog(MCAMOp& op_, CWnd* parent) : MCDialog(TemplateId, parent), op(op_)
{
    std::fill(std::begin(postIntDefaults), std::end(postIntDefaults), NoIntDefault);
    std::fill(std::begin(postRealDefaults), std::end(postRealDefaults), NoRealDefault);
}

MiscValuesDialog::~MiscValuesDialog() = default;

INT_PTR MiscValuesDialog::DoModal()
{
    MiscResourceScope const scope(NciResourceModule());
    return MCDialog::DoModal();
}

std::wstring MiscValuesDialog::PostControlPath()
{
    // No separator is put in between, so the folder text has to end with one.
    return winstub::GetHostDataFolder() + L"Orvex/postcontrolText.xml";
}

// "misc_3" gives 3 and "misc_10" gives 10. The test for "10" must come before the single digit,
// which would read "misc_10" as 1. A name of five characters or fewer has no digit to read and
// gives 0.
int MiscValuesDialog::EntryNumber(std::wstring const& name)
{
    if (name.size() <= 5)
        return 0;
    if (name.compare(5, 2, L"10") == 0)
        return 10;
    wchar_t const digit = name[5];
    return digit >= L'0' && digit <= L'9' ? digit - L'0' : 0;
}

BOOL MiscValuesDialog::OnInitDialog()
{
    // The base class runs the first data exchange, which attaches the controls to their windows;
    // captions set before that would be dropped by SetCaptionText.
    MCDialog::OnInitDialog();
    usePostValues = op.MiscDefaults();
    // The defaults are cleared again because the dialog object may be shown more than once and the
    // active post may have changed in between.
    std::fill(std::begin(postIntDefaults), std::end(postIntDefaults), NoIntDefault);
    std::fill(std::begin(postRealDefaults), std::end(postRealDefaults), NoRealDefault);
    // The result is not needed: after a failure the defaults stay at their "no default" marks and
    // the operation's values are still shown.
    LoadValuesFromPost();
    MapToDlg();
    return TRUE;
}

// Runs in both directions, to the screen for UpdateData(FALSE) and from it for UpdateData(TRUE).
void MiscValuesDialog::DoDataExchange(CDataExchange* exchange)
{
    MCDialog::DoDataExchange(exchange);
    DDX_Control(exchange, StaticAId, staticA);
    DDX_Control(exchange, StaticBId, staticB);
    // DDX_Check works on an int, so the flag passes through a local; when the exchange goes to the
    // screen the flag comes back unchanged.
    int check = usePostValues ? BST_CHECKED : BST_UNCHECKED;
    DDX_Check(exchange, UsePostValuesId, check);
    usePostValues = check == BST_CHECKED;
    DDX_Control(exchange, PostDefaultsId, postDefaultsButton);
    DDX_Control(exchange, OperationDefaultsId, operationDefaultsButton);
    for (int i = 0; i < Count; ++i)
    {
        DDX_Control(exchange, IntLabelIds[i], intLabels[i]);
        DDX_MCInt(exchange, IntEditIds[i], intEdits[i]);
        DDX_Control(exchange, RealLabelIds[i], realLabels[i]);
        DDX_MCReal(exchange, RealEditIds[i], realEdits[i]);
    }
}

// Walks the XML as a small state machine: start elements set the kind, the entry name and the info
// type, and the next text node is filed by them. For this post, misc_integers, misc_1 and value
// followed by the text "5" set postIntDefaults[0] to 5. Values of the DEFAULT block are held aside
// until the end, since the post's own entries may come later.
bool MiscValuesDialog::LoadValuesFromPost()
{
    std::wstring const postFile = PostProcFile(nullptr, nullptr);
    std::wstring const xmlFile = PostControlPath();
    if (postFile.empty() || !MiscCopyControlBlock(postFile, xmlFile))
        return false;

    IStream* stream = nullptr;
    if (FAILED(SHCreateStreamOnFileW(xmlFile.c_str(), STGM_READ, &stream)) || !stream)
    {
        MiscLogFailure(L"cannot open a stream on");
        return false;
    }
    std::string bytes;
    bool const read = MiscReadStream(stream, bytes);
    // The bytes are all in memory by now, so the stream can go before any of the later returns.
    stream->Release();
    std::unique_ptr<IXmlReader> reader = CreateXmlReader();
    if (!reader)
    {
        MiscLogFailure(L"cannot create an XML reader for");
        return false;
    }
    // A document type declaration in the block makes Read fail, which ends the loop below with
    // what was gathered so far.
    reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
    if (!read || FAILED(reader->SetInput(bytes)))
    {
        MiscLogFailure(L"cannot set the XML reader's input to");
        return false;
    }

    // The post's own name: the file name less its extension (its last four characters).
    std::wstring postName = winstub::FromPath(winstub::ToPath(postFile).filename());
    // "MPFAN.PST" becomes "mpfan". Control labels are lowered in the same way, so the comparison
    // ignores case. A file name shorter than four characters gives an empty name.
    postName = MiscLower(postName.substr(0, postName.size() >= 4 ? postName.size() - 4 : 0));
    bool const metric = IsMetric();

    ValueKind kind = ValueKind::none;
    InfoType info = InfoType::other;
    std::wstring entryName;
    bool labelNext = false;
    bool forThisPost = false;
    bool defaultBlock = false;
    bool postEntriesFound = false;
    bool defaultEntriesFound = false;
    std::wstring defaultIntLabels[Count], defaultRealLabels[Count];
    int32_t defaultInts[Count] = {};
    double defaultReals[Count] = {};

    XmlNodeType node = XmlNodeType_None;
    // Anything but S_OK ends the loop, the end of the input as well as malformed XML; the entries
    // read before it are still used.
    while (reader->Read(&node) == S_OK)
    {
        if (node == XmlNodeType_Element)
        {
            wchar_t const* name = nullptr;
            uint32_t length = 0;
            reader->GetLocalName(&name, &length);
            // The name is copied by its length, as the reader's pointer is good only until the
            // next Read.
            std::wstring const element(name, length);
            // The two group names below contain "misc_" themselves, so they must be tested before
            // the search for that text, or they would be taken for entries.
            if (element == L"control_label")
                labelNext = true;
            else if (element == L"misc_integers")
                kind = ValueKind::integers;
            else if (element == L"misc_reals")
                kind = ValueKind::reals;
            else if (element.find(L"misc_") != std::wstring::npos)
                entryName = element;
            else if (element == L"text")
                info = InfoType::label;
            else if (element == L"value")
                info = InfoType::value;
            else if (element == L"inch_value")
                info = InfoType::inchValue;
            else if (element == L"metric_value")
                info = InfoType::metricValue;
            else
            {
                // An unknown element closes the current group, so its text, and that of later
                // entries, is ignored until misc_integers or misc_reals comes again.
                info = InfoType::other;
                kind = ValueKind::none;
            }
            continue;
        }
        if (node != XmlNodeType_Text)
            continue;
        wchar_t const* value = nullptr;
        uint32_t length = 0;
        reader->GetValue(&value, &length);
        std::wstring const text(value, length);
        if (labelNext)
        {
            labelNext = false;
            std::size_t const bar = text.find(L'|');
            // "misc|MPFAN" gives "MPFAN". A text without a bar is kept whole, so a plain "DEFAULT"
            // also starts the default block, but it is compared with the post name as a single
            // space and does not match an ordinary one. The DEFAULT test is case-sensitive.
            std::wstring const label = bar == std::wstring::npos ? text : text.substr(bar + 1);
            // Only the part after the "|" names a post.
            bool const named = text.size() >= 2 && bar != std::wstring::npos && bar + 1 < text.size();
            forThisPost = MiscLower(named ? label : std::wstring(L" ")) == postName;
            defaultBlock = label == L"DEFAULT";
            continue;
        }
        if (kind == ValueKind::none)
            continue;
        int const n = EntryNumber(entryName);
        if (n < 1 || n > Count)
            continue;
        bool const integer = kind == ValueKind::integers;
        if (forThisPost)
        {
            if (info == InfoType::label)
                SetCaptionText(n, text, integer);
            else if (info != InfoType::other)
                ParsePostControlValue(n, kind, info, entryName, text, postIntDefaults, postRealDefaults);
            // Set even when only a caption was found or the value was for the other unit system:
            // one entry of its own is enough to keep the post from using the DEFAULT block.
            postEntriesFound = true;
        }
        else if (defaultBlock)
        {
            if (info == InfoType::label)
                (integer ? defaultIntLabels : defaultRealLabels)[n - 1] = text;
            else if (info != InfoType::other && MiscValueApplies(info, metric))
                ParsePostControlValue(n, kind, info, entryName, text, defaultInts, defaultReals);
            defaultEntriesFound = true;
        }
    }

    // The whole set is taken over, not only the entries the block gave: an entry it lacks becomes
    // 0 with an empty caption, not "no default".
    if (!postEntriesFound && defaultEntriesFound)
        for (int n = 1; n <= Count; ++n)
        {
            postIntDefaults[n - 1] = defaultInts[n - 1];
            postRealDefaults[n - 1] = defaultReals[n - 1];
            SetCaptionText(n, defaultIntLabels[n - 1], true);
            SetCaptionText(n, defaultRealLabels[n - 1], false);
        }
    if (m_hWnd)
        UpdateData(FALSE);
    return true;
}

// Also called for values of the other unit system, which it leaves out: with metric units an
// inch_value changes nothing and a metric_value is stored. Text that does not begin with a number
// gives 0.
void MiscValuesDialog::ParsePostControlValue(int n, ValueKind kind, InfoType info, std::wstring const&,
                                             std::wstring const& value, int32_t* intDefaults,
                                             double* realDefaults) const
{
    if (n < 1 || n > Count || !MiscValueApplies(info, IsMetric()))
        return;
    if (kind == ValueKind::integers)
        intDefaults[n - 1] = static_cast<int32_t>(std::wcstol(value.c_str(), nullptr, 10));
    else if (kind == ValueKind::reals)
        realDefaults[n - 1] = std::wcstod(value.c_str(), nullptr);
}

// Overwrites what the edits hold with the operation's values, then brings the enabled state in
// line with usePostValues.
void MiscValuesDialog::MapToDlg()
{
    for (int n = 1; n <= Count; ++n)
    {
        intEdits[n - 1].Set(op.MiscInt(n), -2147483647, 2147483647);
        realEdits[n - 1].Set(op.MiscReal(n), -1e38, 1e38);
    }
    if (m_hWnd)
        UpdateData(FALSE);
    EnableControls();
}

void MiscValuesDialog::MapToParam()
{
    // Fetches what is on the screen, the check box included, before anything is stored; without a
    // window the members are stored as they are.
    if (m_hWnd)
        UpdateData(TRUE);
    op.SetMiscDefaults(usePostValues);
    // Only the values the operation's lists hold.
    for (int n = 1; n <= Count; ++n)
    {
        op.SetMiscInt(n, intEdits[n - 1].GetValue());
        op.SetMiscReal(n, realEdits[n - 1].GetValue());
    }
}

// Changes the edit only; the operation gets the value through MapToParam.
bool MiscValuesDialog::SetPresetValueInt(int n, int32_t value)
{
    if (n < 1 || n > Count)
        return false;
    intEdits[n - 1].SetValue(value);
    return true;
}

bool MiscValuesDialog::SetPresetValueReal(int n, double value)
{
    if (n < 1 || n > Count)
        return false;
    realEdits[n - 1].SetValue(value);
    return true;
}

bool MiscValuesDialog::SetCaptionText(int n, std::wstring const& text, bool integer)
{
    if (n < 1 || n > Count)
        return false;
    UILabel& label = (integer ? intLabels : realLabels)[n - 1];
    // A label has a window only while the dialog is on the screen. Without one the text is
    // dropped, yet the answer is true, as it tells only whether n is in range.
    if (label.m_hWnd)
        label.SetText(text);
    return true;
}

// The check box itself is left out, so the user can always clear it and get the edits back.
void MiscValuesDialog::EnableControls()
{
    if (!m_hWnd)
        return;
    BOOL const enable = usePostValues ? FALSE : TRUE;
    for (int i = 0; i < Count; ++i)
    {
        intEdits[i].EnableWindow(enable);
        intLabels[i].EnableWindow(enable);
        realEdits[i].EnableWindow(enable);
        realLabels[i].EnableWindow(enable);
    }
    postDefaultsButton.EnableWindow(enable);
    operationDefaultsButton.EnableWindow(enable);
    staticA.EnableWindow(enable);
    staticB.EnableWindow(enable);
}

void MiscValuesDialog::OnEditLeft()
{
    MapToParam();
}

void MiscValuesDialog::OnPostDefaults()
{
    for (int i = 0; i < Count; ++i)
    {
        // The marks are compared exactly, which also works for the real one because the same
        // constant was stored. A post that really gives 2147483647 or 1e38 counts as giving no
        // default, and the edit keeps its value.
        if (postIntDefaults[i] != NoIntDefault)
            intEdits[i].SetValue(postIntDefaults[i]);
        if (postRealDefaults[i] != NoRealDefault)
            realEdits[i].SetValue(postRealDefaults[i]);
    }
    UpdateData(FALSE);
}

void MiscValuesDialog::OnOperationDefaults()
{
    MapToDlg();
}

void MiscValuesDialog::OnUsePostValues()
{
    // The flag must be fetched from the check box first, as EnableControls goes by the member. The
    // operation receives it with the next MapToParam.
    UpdateData(TRUE);
    EnableControls();
}

void MiscValuesDialog::OnOK()
{
    MapToParam();
    MCDialog::OnOK();
}

BOOL MiscValuesDialog::PreTranslateMessage(MSG* message)
{
    // Keys are caught here, before the dialog's own handling would turn Enter into the default
    // button and Escape into Cancel and close the window.
    if (message->message != WM_KEYDOWN)
        return MCDialog::PreTranslateMessage(message);
    if (message->wParam == VK_RETURN)
    {
        MapToParam();
        return TRUE;
    }
    if (message->wParam == VK_ESCAPE)
        return TRUE;
    return MCDialog::PreTranslateMessage(message);
}
