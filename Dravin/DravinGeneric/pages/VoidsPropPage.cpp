/*
 * Connects a property page's Windows messages to two sections that work on one void parameter set.
 * Values travel in two stages: UpdateData exchanges them between the controls and the section
 * members, and the sections' mapping methods carry them between those members and the parameters.
 * A handler that reloads the page therefore reads the controls first, lets the section act, and
 * writes the controls back last. OK and Enter run both storing stages through MapToParam.
 */
#include "Dravin/DravinGeneric/pages/VoidsPropPage.h"

#include "platform/win/KeyState.h"

#include "Baskel/Params/PlanarSliceEngineParams.h"
#include "Baskel/Strategies/VoidToolpathParams.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "platform/host/sdk/Globals.h"
#include "platform/ui/CString.h"
#include "platform/ui/MCNumbers.h"

namespace
{
constexpr int kVoidOverlapEdit = 18311;
constexpr int kVoidExtensionOverlapEdit = 18312;

// The template id, read while the library's resource module is in force, so the page is made from it.
UINT InLibraryModule(DravinGeneric::ResourceSwitch const&, UINT templateId)
{
    // The caller's temporary switch lives until the whole base initializer has finished, so it
    // also covers the base page's constructor and not just this return.
    return templateId;
}

void SetVoidsLabel(HWND page, int id, CString const& text)
{
    // A label the page does not have is skipped silently.
    if (HWND label = ::GetDlgItem(page, id))
        ::SetWindowTextW(label, text.GetString());
}
} // namespace

// Leaving 18308 or 18310 only reads the controls, while leaving 18311 or 18312 also runs the
// section's overlap handler and reloads the page.
IMPLEMENT_DYNAMIC(VoidsPropPage, CMFCPropertyPage)

BEGIN_MESSAGE_MAP(VoidsPropPage, CMFCPropertyPage)
ON_EN_SETFOCUS(18308, &VoidsPropPage::OnEnSetFocusMinMajorAxisLength)
ON_EN_SETFOCUS(18310, &VoidsPropPage::OnEnSetFocusMinLongNarrowAxis)
ON_EN_SETFOCUS(18311, &VoidsPropPage::OnEnSetFocusMinVoidWidth)
ON_EN_KILLFOCUS(18308, &VoidsPropPage::OnEnKillFocusStoreControls)
ON_EN_KILLFOCUS(18310, &VoidsPropPage::OnEnKillFocusStoreControls)
ON_EN_KILLFOCUS(18311, &VoidsPropPage::OnEnKillFocusOverlapEd)
ON_EN_KILLFOCUS(18312, &VoidsPropPage::OnEnKillFocusOverlapEd)
ON_BN_CLICKED(18024, &VoidsPropPage::OnBnClickedDetectVoidsCb)
ON_BN_CLICKED(18309, &VoidsPropPage::OnBnClickedDetectLongnarrowCb)
END_MESSAGE_MAP()

VoidsPropPage::VoidsPropPage(CWnd*, PlanarSliceEngineParams& engineParams, VoidToolpathParams& voidParams)
    : CMFCPropertyPage(InLibraryModule(DravinGeneric::ResourceSwitch(), TemplateId)), m_voidSection(voidParams),
      m_leadSection(voidParams), m_engineParams(engineParams), m_voidParams(voidParams)
{
}

VoidsPropPage::~VoidsPropPage() = default;

void VoidsPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    m_voidSection.DoDataExchange(exchange);
    m_leadSection.DoDataExchange(exchange);
    DDX_Control(exchange, 18316, m_picture);
}

void VoidsPropPage::ShowPicture(UINT id)
{
    // The switch must be alive while the picture id is looked up; it ends with this function.
    DravinGeneric::ResourceSwitch library;
    m_picture.SetImage(id);
}

BOOL VoidsPropPage::OnInitDialog()
{
    // The base call comes first because its data exchange attaches the controls. Before that the
    // lead section has no label windows, counts as inactive and would map nothing.
    CMFCPropertyPage::OnInitDialog();
    m_voidSection.OnInitDialog(nullptr, this);
    m_leadSection.OnInitDialog(nullptr, this);
    ShowPicture(18024);
    m_voidSection.MapToDialog();
    m_leadSection.MapToDialog();
    SetImageControl();
    UpdateData(FALSE);
    return TRUE;
}

void VoidsPropPage::MapToParam()
{
    // The controls must be read before the sections store, or the parameters would receive the
    // values of the previous exchange.
    UpdateData(TRUE);
    m_voidSection.MapToParams();
    m_leadSection.MapToParams();
}

void VoidsPropPage::MapToDlg()
{
    m_voidSection.MapToDialog();
    m_leadSection.MapToDialog();
    SetImageControl();
    UpdateData(FALSE);
}

void VoidsPropPage::OnOK()
{
    MapToParam();
    CMFCPropertyPage::OnOK();
}

void VoidsPropPage::SetImageControl()
{
    // The choice follows the section's state, not the stored parameter, so a click shows at once,
    // provided the controls were exchanged beforehand.
    ShowPicture(m_voidSection.DetectVoidsState() ? 18164 : 18161);
}

BOOL VoidsPropPage::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        // Storing comes first so that the overlap distance read from the parameters below already
        // reflects the typed value.
        MapToParam();
        CString unit;
        {
            // The inner block confines the library's resources to loading the unit string.
            DravinGeneric::ResourceSwitch library;
            unit.LoadString(IsMetric() ? DravinGeneric::kMetricLengthString : DravinGeneric::kInchLengthString);
        }
        double const bead = m_voidParams.BeadWidth();
        int const field = ::GetDlgCtrlID(message->hwnd);
        CString text;
        if (field == kVoidOverlapEdit)
        {
            // The cast is valid only while this edit is attached to an MCReal; for an unattached
            // control GetDlgItem returns a plain temporary CWnd.
            double const overlap = static_cast<MCReal*>(GetDlgItem(kVoidOverlapEdit))->GetValue();
            text.Format(L"%% (%.3g %s)", m_voidParams.OverlapDistance(), unit.GetString());
            SetVoidsLabel(m_hWnd, 18344, text);
            // The overlap is a percentage of the bead taken off twice: a bead of 10 with 25 gives
            // 10 - 2 * 0.25 * 10 = 5. At 50 the result is 0, and above that it turns negative.
            text.Format(L"%.3g %s", bead - 2.0 * overlap / 100.0 * bead, unit.GetString());
            SetVoidsLabel(m_hWnd, 18204, text);
        }
        else if (field == kVoidExtensionOverlapEdit)
        {
            double const extension = static_cast<MCReal*>(GetDlgItem(kVoidExtensionOverlapEdit))->GetValue();
            // The doubled percent sign prints one: a bead of 2 with 15 shows "% (0.3 unit)".
            text.Format(L"%% (%.3g %s)", extension / 100.0 * bead, unit.GetString());
            SetVoidsLabel(m_hWnd, 18345, text);
        }
        // Enter is consumed in whichever field it is pressed, so it does not reach the sheet's
        // default button.
        return TRUE;
    }
    // Escape is swallowed too, so it does not cancel the sheet; typed values stay as they are.
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    return CMFCPropertyPage::PreTranslateMessage(message);
}

void VoidsPropPage::OnEnSetFocusMinMajorAxisLength()
{
    StoreBeforeReload();
    m_voidSection.OnEnSetFocusMinMajorAxisLength();
    ShowPicture(18171);
    UpdateData(FALSE);
}

void VoidsPropPage::OnEnSetFocusMinLongNarrowAxis()
{
    StoreBeforeReload();
    m_voidSection.OnEnSetFocusMinLongNarrowAxis();
    ShowPicture(18172);
    UpdateData(FALSE);
}

void VoidsPropPage::OnEnSetFocusMinVoidWidth()
{
    StoreBeforeReload();
    m_voidSection.OnEnSetFocusMinVoidWidth();
    ShowPicture(18173);
    UpdateData(FALSE);
}

// The lead fields have no handler that stores them: without this a lead typed before entering a void field
// would be replaced by the stored one when the field reloads the page.
void VoidsPropPage::StoreBeforeReload()
{
    UpdateData(TRUE);
}

void VoidsPropPage::OnEnKillFocusStoreControls()
{
    UpdateData(TRUE);
}

void VoidsPropPage::OnEnKillFocusOverlapEd()
{
    // Read, act, write back: the section works on the typed overlap, and the second exchange shows
    // whatever it changed.
    UpdateData(TRUE);
    m_voidSection.OnEnKillFocusOverlapEd();
    UpdateData(FALSE);
}

void VoidsPropPage::OnBnClickedDetectVoidsCb()
{
    UpdateData(TRUE);
    m_voidSection.OnBnClickedDetectVoidsCb();
    SetImageControl();
    UpdateData(FALSE);
}

void VoidsPropPage::OnBnClickedDetectLongnarrowCb()
{
    UpdateData(TRUE);
    m_voidSection.OnBnClickedDetectLongnarrowCb();
    SetImageControl();
    UpdateData(FALSE);
}

void VoidsPropPage::OnEnKillFocusMinPolygonAngleEd()
{
    MapToParam();
}

void VoidsPropPage::OnBnClickedRefitCurvesCb()
{
    MapToParam();
}
