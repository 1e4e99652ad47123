/*
 * Hosts the raft section on a property page and writes the raft parameters as the user works, not
 * only on OK. Nearly every handler first lets the section, or the hatch section inside it, react
 * and then calls Apply, which reads the controls and has the section store them. Loading runs the
 * other way: the section fills its values and UpdateData(FALSE) sends them to the controls. The
 * section is given the parameters at construction and works on them from then on.
 */
#include "Dravin/DravinGeneric/pages/RaftsPropPage.h"

#include "platform/win/KeyState.h"

#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"

namespace
{
// The template id, read while the library's resource module is in force, so the page is made from it.
UINT RaftsTemplateInLibrary(DravinGeneric::ResourceSwitch const&, UINT templateId)
{
    // The switch is a temporary in the base class initializer, so it lives until the base
    // constructor has returned, not just until this function does. Passing it as an argument is
    // what creates it before the page is built; with the argument removed, the switch would not be
    // in force there.
    return templateId;
}
} // namespace

IMPLEMENT_DYNAMIC(RaftsPropPage, CMFCPropertyPage)

BEGIN_MESSAGE_MAP(RaftsPropPage, CMFCPropertyPage)
ON_BN_CLICKED(18436, &RaftsPropPage::OnBnClickedHatchRaftRb)
ON_BN_CLICKED(18437, &RaftsPropPage::OnBnClickedOffsetRaftRb)
ON_BN_CLICKED(18438, &RaftsPropPage::OnBnClickedNoRaftRb)
ON_EN_SETFOCUS(18439, &RaftsPropPage::OnEnSetfocusNumLayersEd)
ON_EN_KILLFOCUS(18439, &RaftsPropPage::OnEnKillfocusNumLayersEd)
ON_EN_KILLFOCUS(18074, &RaftsPropPage::OnEnKillfocusNumLayersEd)
ON_EN_KILLFOCUS(18231, &RaftsPropPage::OnEnKillfocusHatchEd)
ON_EN_KILLFOCUS(18395, &RaftsPropPage::OnEnKillfocusHatchEd)
ON_EN_KILLFOCUS(18356, &RaftsPropPage::OnEnKillfocusHatchEd)
ON_EN_KILLFOCUS(18440, &RaftsPropPage::OnEnKillfocusHatchEd)
ON_EN_KILLFOCUS(18441, &RaftsPropPage::OnEnKillfocusHatchEd)
ON_EN_KILLFOCUS(18442, &RaftsPropPage::OnEnKillfocusHatchEd)
ON_EN_KILLFOCUS(18443, &RaftsPropPage::OnEnKillfocusHatchEd)
ON_BN_CLICKED(18175, &RaftsPropPage::OnBnClickedUserDefinedCb)
ON_BN_CLICKED(18153, &RaftsPropPage::OnBnClickedStartingLocationPb)
ON_BN_CLICKED(18354, &RaftsPropPage::OnBnClickedTrimCb)
ON_BN_CLICKED(18355, &RaftsPropPage::OnBnClickedMinimizePatchesCb)
ON_EN_KILLFOCUS(18362, &RaftsPropPage::OnEnKillfocusOffsetEd)
ON_EN_KILLFOCUS(18363, &RaftsPropPage::OnEnKillfocusOffsetEd)
END_MESSAGE_MAP()

RaftsPropPage::RaftsPropPage(CWnd* parent, RaftableParams& params)
    : CMFCPropertyPage(RaftsTemplateInLibrary(DravinGeneric::ResourceSwitch(), TemplateId)),
      m_raftSection(parent, params)
{
}

RaftsPropPage::~RaftsPropPage() = default;

void RaftsPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    m_raftSection.DoDataExchange(exchange);
    DDX_Control(exchange, 18316, m_picture);
}

BOOL RaftsPropPage::OnInitDialog()
{
    CMFCPropertyPage::OnInitDialog();
    // The base call has bound the picture by now, so the section can be given its address. Set-up
    // has to come before MapToDialog, and UpdateData(FALSE) last, to show what the section loaded.
    m_raftSection.OnInitDialog(&m_picture, nullptr);
    m_raftSection.MapToDialog();
    UpdateData(FALSE);
    return TRUE;
}

void RaftsPropPage::MapToParam()
{
    UpdateData(TRUE);
    m_raftSection.MapToParams();
}

void RaftsPropPage::MapToDlg()
{
    m_raftSection.MapToDialog();
    UpdateData(FALSE);
}

void RaftsPropPage::Apply()
{
    // Reading the controls must come first, because MapToParams stores what the section's members
    // hold.
    UpdateData(TRUE);
    m_raftSection.MapToParams();
}

void RaftsPropPage::OnOK()
{
    Apply();
    CPropertyPage::OnOK();
}

BOOL RaftsPropPage::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        // Enter writes the parameters at once and leaves the page open; the key goes no further.
        Apply();
        return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    // The section sees each remaining message before the base does, and its result does not stop
    // the base. Enter and Escape presses have already returned above, so they never reach it.
    m_raftSection.PreTranslateMessage(message);
    return CMFCPropertyPage::PreTranslateMessage(message);
}

void RaftsPropPage::OnBnClickedHatchRaftRb()
{
    m_raftSection.OnBnClickedLayers1Rb();
    Apply();
}

void RaftsPropPage::OnBnClickedOffsetRaftRb()
{
    m_raftSection.OnBnClickedLayers2Rb();
    Apply();
}

void RaftsPropPage::OnBnClickedNoRaftRb()
{
    m_raftSection.OnBnClickedLayers3Rb();
    Apply();
}

void RaftsPropPage::OnEnSetfocusNumLayersEd()
{
    m_raftSection.OnSetFocusNumLayersEd();
    UpdateData(FALSE);
}

void RaftsPropPage::OnEnKillfocusNumLayersEd()
{
    m_raftSection.MapToParams();
    Apply();
}

void RaftsPropPage::OnEnKillfocusHatchEd()
{
    m_raftSection.HatchSection().MapToParams();
    Apply();
}

void RaftsPropPage::OnBnClickedUserDefinedCb()
{
    // The section's handler needs the new state of the box, so the controls are read before it
    // runs; Apply then stores the outcome.
    UpdateData(TRUE);
    m_raftSection.HatchSection().OnBnClickedUserDefinedCb();
    Apply();
}

void RaftsPropPage::OnBnClickedStartingLocationPb()
{
    m_raftSection.HatchSection().OnBnClickedStartingLocationPb();
    Apply();
}

void RaftsPropPage::OnBnClickedTrimCb()
{
    // ShowHatchImage comes after the read so that it can work from the trim box as just clicked.
    UpdateData(TRUE);
    m_raftSection.ShowHatchImage();
    Apply();
}

void RaftsPropPage::OnBnClickedMinimizePatchesCb()
{
    UpdateData(TRUE);
    Apply();
}

void RaftsPropPage::OnEnKillfocusOffsetEd()
{
    Apply();
}

void RaftsPropPage::OnEnKillfocusUpdateControls()
{
    Apply();
}
