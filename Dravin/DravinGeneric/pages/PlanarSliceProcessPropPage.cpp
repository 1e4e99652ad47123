/*
 * Puts the void section on a property page and forwards the page's events to it. Loading goes from
 * the section to the controls and storing goes the other way, with UpdateData as the step between
 * members and windows. The void settings are handed to the section at construction, so the engine
 * parameters must outlive the page.
 */
#include "Dravin/DravinGeneric/pages/PlanarSliceProcessPropPage.h"

#include "platform/win/KeyState.h"

#include "Baskel/Params/PlanarSliceEngineParams.h"

IMPLEMENT_DYNAMIC(PlanarSliceProcessPropPage, CMFCPropertyPage)

BEGIN_MESSAGE_MAP(PlanarSliceProcessPropPage, CMFCPropertyPage)
ON_BN_CLICKED(18024, &PlanarSliceProcessPropPage::OnBnClickedDetectVoidsCb)
ON_BN_CLICKED(18309, &PlanarSliceProcessPropPage::OnBnClickedDetectLongnarrowCb)
END_MESSAGE_MAP()

PlanarSliceProcessPropPage::PlanarSliceProcessPropPage(UINT templateId, MCAMOp& op,
                                                       PlanarSliceEngineParams& engineParams)
    : CMFCPropertyPage(templateId), m_voidSection(engineParams.GetVoidParams()), m_op(op),
      m_engineParams(engineParams)
{
}

PlanarSliceProcessPropPage::~PlanarSliceProcessPropPage() = default;

void PlanarSliceProcessPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    m_voidSection.DoDataExchange(exchange);
}

BOOL PlanarSliceProcessPropPage::OnInitDialog()
{
    CMFCPropertyPage::OnInitDialog();
    // The base call above has already bound the controls through DoDataExchange; the section is
    // then set up before MapToDlg asks it for values.
    m_voidSection.OnInitDialog(nullptr, this);
    MapToDlg();
    return TRUE;
}

void PlanarSliceProcessPropPage::MapToParam()
{
    UpdateData(TRUE);
    m_voidSection.MapToParams();
}

void PlanarSliceProcessPropPage::MapToDlg()
{
    m_voidSection.MapToDialog();
    UpdateData(FALSE);
}

void PlanarSliceProcessPropPage::OnOK()
{
    MapToParam();
    CMFCPropertyPage::OnOK();
}

BOOL PlanarSliceProcessPropPage::PreTranslateMessage(MSG* message)
{
    // Enter refreshes the members from the controls without calling MapToParam. Returning TRUE
    // keeps the key from the sheet's default button.
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        UpdateData(TRUE);
        return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    return CMFCPropertyPage::PreTranslateMessage(message);
}

void PlanarSliceProcessPropPage::OnBnClickedDetectVoidsCb()
{
    // The controls are read first so that the section's handler sees the new state of the box.
    UpdateData(TRUE);
    m_voidSection.OnBnClickedDetectVoidsCb();
}

void PlanarSliceProcessPropPage::OnBnClickedDetectLongnarrowCb()
{
    UpdateData(TRUE);
    m_voidSection.OnBnClickedDetectLongnarrowCb();
}
