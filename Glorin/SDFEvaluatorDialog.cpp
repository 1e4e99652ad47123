/*
 * Shows the figures of a model's storage in a property grid and draws slices through the model in
 * a picture. OnInitDialog builds the grid rows first and FillValues then fills them, asking the
 * parameters object for three interfaces and skipping those it lacks. FillValues also seeds the
 * slice centre and the height and half-size fields, which OnRender reads afresh for each image. A
 * click on the picture moves that centre and renders again. The parameters object is used
 * throughout, so it has to outlive the dialog.
 */
#include "Glorin/SDFEvaluatorDialog.h"

#include "Glorin/GlorinResources.h"
#include "Glorin/Grelm/GrelmInterfaces.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/ui/WinUser.h"
#include "platform/win/ByteSize.h"
#include "platform/win/Cursor.h"
#include "platform/win/Help.h"
#include "platform/win/KeyState.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cwchar>

BEGIN_MESSAGE_MAP(SDFEvaluatorDialog, MCDialog)
ON_BN_CLICKED(SDFEvaluatorDialog::IDC_RENDER, &SDFEvaluatorDialog::OnRender)
ON_BN_CLICKED(SDFEvaluatorDialog::IDC_PICTURE, &SDFEvaluatorDialog::OnPictureClicked)
ON_COMMAND(SDFEvaluatorDialog::ID_HELP_COMMAND, &SDFEvaluatorDialog::OnHelpCommand)
END_MESSAGE_MAP()

namespace
{
struct GridGroup
{
    wchar_t const* name;
    std::vector<wchar_t const*> properties;
};

// The row names double as keys: Show finds a row by its text alone. A name changed here but not in
// FillValues leaves its row at the initial text without any error, and a name used in two groups
// would be ambiguous.
std::vector<GridGroup> const& StatisticsGroups()
{
    static std::vector<GridGroup> const groups{
        {L"Glorin Engine Storage", {L"Backend", L"Alignment"}},
        {L"Allocation stats", {L"Allocated bytes", L"Used bytes", L"Reallocations"}},
        {L"NCI info", {L"NCI Points", L"Bytes per NCI point", L"Contours", L"Layers"}},
        {L"Model stats", {L"Extents", L"Centre point", L"Minimum bead dimensions"}},
        {L"SDF Evaluation params", {L"Sample origin"}},
    };
    return groups;
}

// The platform picks the unit, so 1536 bytes reads as 1.50 KB.
std::wstring ByteSizeText(std::size_t bytes)
{
    wchar_t text[64];
    StrFormatByteSizeW(static_cast<std::int64_t>(bytes), text, 64);
    return text;
}

// Formats with two numbers leave c at its default, since swprintf ignores surplus arguments. Every
// conversion in the format has to be for a double.
std::wstring Printed(wchar_t const* format, double a, double b, double c = 0.0)
{
    wchar_t text[256];
    std::swprintf(text, 256, format, a, b, c);
    return text;
}
} // namespace

SDFEvaluatorDialog::SDFEvaluatorDialog(ITivuUnknown& parameters, CWnd* parent)
    : MCDialog(IDD, parent), m_parameters(parameters)
{
}

// Rounds up, so a partly used byte counts as a whole one: 1000 bytes over 300 points gives (1000 +
// 299) / 300 = 4. The zero test prevents a division by zero and gives N/A when no byte count is
// known.
std::wstring SDFEvaluatorDialog::BytesPerPoint(std::size_t usedBytes, std::size_t pointCount)
{
    if (usedBytes == 0 || pointCount == 0)
        return L"N/A";
    return ByteSizeText((usedBytes + pointCount - 1) / pointCount);
}

void SDFEvaluatorDialog::DoDataExchange(CDataExchange* exchange)
{
    GlorinResourceSwitch const resources;
    MCDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_GRID, m_grid);
    DDX_Control(exchange, IDC_RENDER, m_render);
    DDX_Control(exchange, IDC_PICTURE, m_picture);
    DDX_Control(exchange, IDC_SLICE_HEIGHT, m_sliceHeight);
    DDX_Control(exchange, IDC_HALF_SIZE, m_halfSize);
    // The flag is false when data flows from the members to the controls. The render time is
    // output only, so it is written in that direction and never read back.
    if (!exchange->m_bSaveAndValidate)
    {
        if (CWnd* time = GetDlgItem(IDC_RENDER_TIME))
            time->SetWindowText(m_renderTime.c_str());
    }
}

BOOL SDFEvaluatorDialog::OnInitDialog()
{
    // The base call has to come first: it runs the data exchange that attaches m_grid, m_picture
    // and the other members to their controls, and the lines below use them.
    MCDialog::OnInitDialog();
    m_grid.SetGroupNameFullWidth(FALSE);
    m_grid.SetLeftColumnWidth(350);
    m_grid.AdjustLayout();

    RECT rect{};
    m_picture.GetWindowRect(&rect);
    // GetWindowRect answers in screen coordinates while MoveWindow on a child expects the parent's
    // client coordinates, so the corner is converted before the picture is resized in place.
    POINT corner{rect.left, rect.top};
    ::ScreenToClient(m_hWnd, &corner);
    m_picture.MoveWindow(corner.x, corner.y, 512, 512);

    for (GridGroup const& group : StatisticsGroups())
    {
        auto* created = new CMFCPropertyGridProperty(group.name);
        for (wchar_t const* name : group.properties)
        {
            std::wstring const initial = std::wstring(name) == L"Bytes per NCI point" ? L"N/A"
                                         : std::wstring(name) == L"Backend" || std::wstring(name) == L"Alignment"
                                             ? L"TODO"
                                             : L"";
            // The rows are created with new and not deleted here, because the group takes over its
            // sub-items and the grid its groups, and MFC frees them with the grid.
            auto* property = new CMFCPropertyGridProperty(name, initial.c_str());
            property->AllowEdit(FALSE);
            created->AddSubItem(property);
        }
        created->AllowEdit(FALSE);
        m_grid.AddProperty(created);
    }
    // The rows have to exist by now, as Show passes over names it cannot find.
    FillValues();
    return TRUE;
}

void SDFEvaluatorDialog::Show(wchar_t const* name, std::wstring const& value)
{
    if (CMFCPropertyGridProperty* property = m_grid.FindProperty(name))
        property->SetValue(value.c_str());
}

void SDFEvaluatorDialog::FillValues()
{
    // Declared outside the blocks because the bytes per point need the figures of two interfaces.
    // If the first is missing it stays 0 and BytesPerPoint answers N/A.
    std::size_t used = 0;
    if (auto* allocation = lookupInterface<IGrelmStorageAllocationTrackable>(m_parameters))
    {
        used = allocation->usedBytes();
        Show(L"Allocated bytes", ByteSizeText(allocation->reservedBytes()));
        Show(L"Used bytes", ByteSizeText(used));
        Show(L"Reallocations", std::to_wstring(allocation->growCount()));
    }
    if (auto* counts = lookupInterface<IGrelmStorageNCICountable>(m_parameters))
    {
        std::size_t const points = counts->pointCount();
        Show(L"NCI Points", std::to_wstring(points));
        Show(L"Contours", std::to_wstring(counts->pathCount()));
        Show(L"Layers", std::to_wstring(counts->groupCount()));
        Show(L"Bytes per NCI point", BytesPerPoint(used, points));
    }
    if (auto* glorin = lookupInterface<IGrelmGlorinParameters>(m_parameters))
    {
        double L[3], H[3];
        glorin->boundingBox(L[0], L[1], L[2], H[0], H[1], H[2]);
        double extent[3];
        for (int a = 0; a < 3; ++a)
        {
            // A box from -10 to 30 on one axis gives an extent of 40 and a centre of 10.
            extent[a] = H[a] - L[a];
            modelCentre[a] = (L[a] + H[a]) / 2.0;
        }
        Show(L"Extents", Printed(L"(%lf, %lf, %lf)", extent[0], extent[1], extent[2]));
        Show(L"Centre point", Printed(L"(%lf, %lf, %lf)", modelCentre[0], modelCentre[1], modelCentre[2]));
        sliceCentre[0] = modelCentre[0];
        sliceCentre[1] = modelCentre[1];
        Show(L"Sample origin", Printed(L"(%lf,%lf)", sliceCentre[0], sliceCentre[1]));
        wchar_t text[64];
        // Half of the largest extent lets the square image take in the model's full width and
        // depth: extents of 200, 100 and 50 give 100, a square 200 wide around the centre.
        std::swprintf(text, 64, L"%lf", std::max({extent[0], extent[1], extent[2]}) / 2.0);
        m_halfSize.SetWindowText(text);
        std::swprintf(text, 64, L"%lf", modelCentre[2]);
        m_sliceHeight.SetWindowText(text);
        double halfWidth = 0.0, halfHeight = 0.0;
        glorin->minimumHalfSize(halfWidth, halfHeight);
        Show(L"Minimum bead dimensions", Printed(L"(%lf, %lf)", halfWidth, halfHeight));
    }
}

// Reads at most 15 characters and takes the number at their start, so "12.5 mm" gives 12.5. An
// empty field, text that is no number or a missing control gives 0.
double SDFEvaluatorDialog::FieldValue(int id) const
{
    CWnd* field = GetDlgItem(id);
    std::wstring const text = field ? field->GetWindowText().substr(0, 15) : std::wstring();
    return std::wcstod(text.c_str(), nullptr);
}

void SDFEvaluatorDialog::OnRender()
{
    auto* glorin = lookupInterface<IGrelmGlorinParameters>(m_parameters);
    if (!glorin)
        return;
    RECT rect{};
    m_picture.GetClientRect(&rect);
    int const w = rect.right - rect.left;
    int const h = rect.bottom - rect.top;
    // A picture without area would give an empty buffer and a bitmap of no size.
    if (w <= 0 || h <= 0)
        return;
    // Each factor is widened before multiplying, so the product is not limited to int. The buffer
    // is cleared for every render, so nothing of the previous slice shows through.
    m_pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0u);
    auto const start = std::chrono::steady_clock::now();
    double const z = FieldValue(IDC_SLICE_HEIGHT);
    double const s = FieldValue(IDC_HALF_SIZE);
    glorin->sliceImage(m_pixels.data(), static_cast<std::size_t>(w), static_cast<std::size_t>(h), z, s,
                       sliceCentre[0], sliceCentre[1]);
    // Taken before the bitmap is made, so the time shown covers reading the two fields and
    // computing the slice, not the display.
    long long const ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    HBITMAP const bitmap = CreateBitmap(w, h, 1, 32, m_pixels.data());
    m_picture.SetBitmap(bitmap);
    DeleteObject(bitmap);
    wchar_t text[64];
    std::swprintf(text, 64, L"Time: %lld ms", ms);
    m_renderTime = text;
    // Runs DoDataExchange towards the controls, which is what puts m_renderTime on screen.
    UpdateData(FALSE);
}

// Makes the clicked point the new centre of the slice. The shift adds to the current centre, so
// repeated clicks on one spot keep moving the view in that direction.
void SDFEvaluatorDialog::OnPictureClicked()
{
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::ScreenToClient(m_picture.GetSafeHwnd(), &cursor);
    RECT rect{};
    m_picture.GetClientRect(&rect);
    int const w = rect.right - rect.left;
    int const h = rect.bottom - rect.top;
    double const s = FieldValue(IDC_HALF_SIZE);
    // At least 1, as a picture under two pixels wide would otherwise lead to a division by zero.
    int const halfW = std::max(w / 2, 1);
    int const halfH = std::max(h / 2, 1);
    // The offset from the middle becomes a fraction of the half size: in a picture 512 wide, a
    // click at 384 gives (384 - 256) / 256 = 0.5, so a half size of 100 moves the centre by 50.
    // The cast comes before the division, which would otherwise drop the fraction.
    sliceCentre[0] += static_cast<double>(cursor.x - halfW) / halfW * s;
    sliceCentre[1] += static_cast<double>(cursor.y - halfH) / halfH * s;
    Show(L"Sample origin", Printed(L"(%lf,%lf)", sliceCentre[0], sliceCentre[1]));
    OnRender();
}

BOOL SDFEvaluatorDialog::PreTranslateMessage(MSG* message)
{
    // Enter would normally press the dialog's default button and could close it. Here it just
    // reads the controls, and returning TRUE keeps the key from being handled further.
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        UpdateData(TRUE);
        return TRUE;
    }
    return MCDialog::PreTranslateMessage(message);
}

void SDFEvaluatorDialog::OnHelpCommand()
{
    // The two parts are joined without a separator, so chook_prefix has to end in one.
    std::wstring const file = std::wstring(chook_prefix) + L"Orvex/QUOR_AM_Glorin_Slice_Viewer.chm";
    HtmlHelpW(m_hWnd, file.c_str(), HH_DISPLAY_TOPIC, 0);
}
