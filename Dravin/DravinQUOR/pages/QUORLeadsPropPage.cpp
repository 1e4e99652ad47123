/*
 * Presents four parameter sections on one property page and treats them alike. Exchange, set-up,
 * loading and storing each loop over Sections(), so a single UpdateData covers the controls of all
 * four. Loading fills the sections from the parameters and then updates the controls; storing
 * reads the controls and then lets the sections write. Focus and click handlers also switch the
 * one picture that the page shares with its sections.
 */
#include "Dravin/DravinQUOR/pages/QUORLeadsPropPage.h"

#include "Dravin/DravinQUOR/QUORControlIds.h"
#include "Dravin/DravinQUOR/QUORResources.h"
#include "Dravin/DravinQUOR/pages/PageKeys.h"

using namespace DravinQUOR;

namespace
{
// These two ids must match the edits in the page template, or the focus handlers in the message
// map never run for them.
constexpr int kLeadInField = 18276;
constexpr int kLeadOutField = 18277;
// Sizes the array in Sections() and bounds each loop, so a new section needs both this count and
// an entry there.
constexpr int kLeadsSectionCount = 4;
} // namespace

IMPLEMENT_DYNAMIC(QUORLeadsPropPage, CMFCPropertyPage)

QUORLeadsPropPage::QUORLeadsPropPage(LeadableParams& leads, LeadOutZRampableParams& ramp,
                                     InitialLeadOutableParams& initial, LeadOutDirectionableParams& direction)
    : CMFCPropertyPage(AddInTemplate(kLeadsPageTemplate).id), m_leadable(leads), m_initialLeadOut(initial),
      m_zRamp(ramp), m_direction(direction)
{
}

// The index must lie in 0 to 3, as it is not checked. The Z ramp is third here although the
// constructor takes it second.
PPSection* QUORLeadsPropPage::Sections(int index)
{
    PPSection* const sections[kLeadsSectionCount] = {&m_leadable, &m_initialLeadOut, &m_zRamp, &m_direction};
    return sections[index];
}

void QUORLeadsPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    DDX_Control(exchange, kPagePicture, m_picture);
    for (int i = 0; i < kLeadsSectionCount; ++i)
        Sections(i)->DoDataExchange(exchange);
}

BOOL QUORLeadsPropPage::OnInitDialog()
{
    CMFCPropertyPage::OnInitDialog();
    // The sections receive a pointer to the page's picture, so it has to live as long as they use
    // it.
    for (int i = 0; i < kLeadsSectionCount; ++i)
        Sections(i)->OnInitDialog(&m_picture, nullptr);
    MapToDlg();
    ShowPicture(kLeadsPicture);
    return TRUE;
}

void QUORLeadsPropPage::MapToDlg()
{
    for (int i = 0; i < kLeadsSectionCount; ++i)
        Sections(i)->MapToDialog();
    // Comes last, once the sections hold the new values; earlier it would show the old ones.
    UpdateData(FALSE);
}

void QUORLeadsPropPage::MapToParam()
{
    // The sections store what their members hold, so the controls have to be read first.
    UpdateData(TRUE);
    for (int i = 0; i < kLeadsSectionCount; ++i)
        Sections(i)->MapToParams();
}

void QUORLeadsPropPage::OnOK() {}

BOOL QUORLeadsPropPage::PreTranslateMessage(MSG* message)
{
    if (IsKeyDown(message, VK_RETURN))
    {
        MapToParam();
        return TRUE;
    }
    if (IsKeyDown(message, VK_ESCAPE))
        return TRUE;
    return CMFCPropertyPage::PreTranslateMessage(message);
}

void QUORLeadsPropPage::ShowPicture(UINT picture)
{
    // Kept as a named local so that it is still in force when SetImage resolves the add-in's
    // picture id.
    ResourceSwitch resources;
    m_picture.SetImage(picture);
}

void QUORLeadsPropPage::OnFieldKillFocus()
{
    MapToParam();
}

void QUORLeadsPropPage::OnLeadInSetFocus()
{
    ShowPicture(kLeadInPicture);
}

void QUORLeadsPropPage::OnLeadOutSetFocus()
{
    ShowPicture(kLeadOutPicture);
}

void QUORLeadsPropPage::OnInitialLeadOutSetFocus()
{
    ShowPicture(kInitialLeadOutPicture);
}

void QUORLeadsPropPage::OnZRampSetFocus()
{
    ShowPicture(kZRampPicture);
}

void QUORLeadsPropPage::OnDirectionSetFocus()
{
    ShowPicture(kDirectionPicture);
}

void QUORLeadsPropPage::OnBnClickedInitialLeadOut()
{
    // Stores the typed values on the whole page first. Without that read, the UpdateData(FALSE) at
    // the end would put the old member values back over them.
    MapToParam();
    m_initialLeadOut.MapToParams();
    m_initialLeadOut.UpdateEnables();
    ShowPicture(kInitialLeadOutPicture);
    UpdateData(FALSE);
}

void QUORLeadsPropPage::OnBnClickedZRamp()
{
    MapToParam();
    m_zRamp.MapToParams();
    m_zRamp.UpdateEnables();
    ShowPicture(kZRampPicture);
    UpdateData(FALSE);
}

void QUORLeadsPropPage::OnBnClickedTangential()
{
    // Reads the box before UpdateEnables, which can then work from its new state.
    MapToParam();
    ShowPicture(kDirectionPicture);
    m_direction.UpdateEnables();
}

BEGIN_MESSAGE_MAP(QUORLeadsPropPage, CMFCPropertyPage)
ON_EN_KILLFOCUS(kLeadInField, &QUORLeadsPropPage::OnFieldKillFocus)
ON_EN_KILLFOCUS(kLeadOutField, &QUORLeadsPropPage::OnFieldKillFocus)
ON_EN_KILLFOCUS(kInitialLeadOutDistance, &QUORLeadsPropPage::OnFieldKillFocus)
ON_EN_KILLFOCUS(kZRampDistance, &QUORLeadsPropPage::OnFieldKillFocus)
ON_EN_KILLFOCUS(kZRampHeight, &QUORLeadsPropPage::OnFieldKillFocus)
ON_EN_KILLFOCUS(kAdjustAngle, &QUORLeadsPropPage::OnFieldKillFocus)
ON_EN_SETFOCUS(kLeadInField, &QUORLeadsPropPage::OnLeadInSetFocus)
ON_EN_SETFOCUS(kLeadOutField, &QUORLeadsPropPage::OnLeadOutSetFocus)
ON_EN_SETFOCUS(kInitialLeadOutDistance, &QUORLeadsPropPage::OnInitialLeadOutSetFocus)
ON_EN_SETFOCUS(kZRampDistance, &QUORLeadsPropPage::OnZRampSetFocus)
ON_EN_SETFOCUS(kZRampHeight, &QUORLeadsPropPage::OnZRampSetFocus)
ON_EN_SETFOCUS(kAdjustAngle, &QUORLeadsPropPage::OnDirectionSetFocus)
ON_BN_CLICKED(kInitialLeadOutCheck, &QUORLeadsPropPage::OnBnClickedInitialLeadOut)
ON_BN_CLICKED(kZRampCheck, &QUORLeadsPropPage::OnBnClickedZRamp)
ON_BN_CLICKED(kTangentialCheck, &QUORLeadsPropPage::OnBnClickedTangential)
END_MESSAGE_MAP()
