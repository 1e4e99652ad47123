/*
 * Edits a strategy's bead width and height, keeping the width in an embedded section and the
 * height in the page itself. RefreshFromParams fills the controls when the page is created and
 * each time it is activated; Commit writes them back on OK, on Enter, on leaving the page and on
 * leaving the height field. The focus and key messages of the width field are passed on to the
 * section.
 */
#include "Dravin/DravinQUOR/pages/QUORBeadPropPage.h"

#include "Baskel/Params/BeadParams.h"
#include "Baskel/Params/ToolpathEngineParams.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "Dravin/DravinQUOR/QUORControlIds.h"
#include "Dravin/DravinQUOR/QUORResources.h"
#include "Dravin/DravinQUOR/pages/PageKeys.h"

using namespace DravinQUOR;

namespace
{
constexpr int kBeadWidthField = 18605;
} // namespace

IMPLEMENT_DYNAMIC(QUORBeadPropPage, CMFCPropertyPage)

QUORBeadPropPage::QUORBeadPropPage(ToolpathEngineParams& engine, BeadParams& bead)
    : CMFCPropertyPage(AddInTemplate(kBeadPageTemplate).id), m_engine(&engine),
      m_beadSection(bead), m_bead(bead)
{
}

void QUORBeadPropPage::DoDataExchange(CDataExchange* exchange)
{
    // Held for the whole exchange, so that resources loaded meanwhile come from the add-in.
    ResourceSwitch resources;
    CMFCPropertyPage::DoDataExchange(exchange);
    m_beadSection.DoDataExchange(exchange);
    DDX_ProcessEditReal(exchange, kBeadHeight, m_height);
    DDX_Control(exchange, kBeadHeightUnits, m_heightUnits);
    DDX_Control(exchange, kPagePicture, m_picture);
}

void QUORBeadPropPage::RefreshFromParams()
{
    m_beadSection.MapToDialog();
    // The field is loaded from the engine's layer height and not from m_bead.height. With a layer
    // height of 5 and a bead height of 4 it shows 5, and leaving the page untouched then stores 5
    // as the bead height.
    DravinGeneric::SetUpRealField(m_height, m_engine->LayerHeight(), 0.0, 1e38);
    DravinGeneric::SetLengthUnitsText(m_heightUnits);
    DravinGeneric::PaintLabelBackgrounds(m_heightUnits, {&m_heightUnits});
    UpdateData(FALSE);
}

void QUORBeadPropPage::Commit()
{
    UpdateData(TRUE);
    // A height of 0 is skipped and the bead keeps its earlier one; the width is still passed to
    // the section below.
    if (m_height.GetValue() > 0.0)
        m_bead.height = m_height.GetValue();
    m_beadSection.MapToParams();
}

BOOL QUORBeadPropPage::OnInitDialog()
{
    CMFCPropertyPage::OnInitDialog();
    m_beadSection.OnInitDialog(&m_picture, nullptr);
    // Comes after the base call, whose first data exchange attaches the controls that are filled
    // here.
    RefreshFromParams();
    ResourceSwitch resources;
    m_picture.SetImage(kBeadPicture);
    return TRUE;
}

BOOL QUORBeadPropPage::OnSetActive()
{
    RefreshFromParams();
    return CMFCPropertyPage::OnSetActive();
}

BOOL QUORBeadPropPage::OnKillActive()
{
    Commit();
    return CPropertyPage::OnKillActive();
}

void QUORBeadPropPage::OnOK()
{
    Commit();
    CPropertyPage::OnOK();
}

BOOL QUORBeadPropPage::PreTranslateMessage(MSG* message)
{
    // Returning TRUE marks the key as handled, so Enter does not go on to press the sheet's
    // default button and the sheet stays open.
    if (IsKeyDown(message, VK_RETURN))
    {
        Commit();
        return TRUE;
    }
    if (IsKeyDown(message, VK_ESCAPE))
        return TRUE;
    m_beadSection.PreTranslateMessage(message);
    return CMFCPropertyPage::PreTranslateMessage(message);
}

void QUORBeadPropPage::OnEnSetFocusWidthEd()
{
    m_beadSection.OnEnSetFocusWidthEd();
}

void QUORBeadPropPage::OnEnKillFocusWidthEd()
{
    // The typed text has to be read into the members before the section reacts to the width.
    UpdateData(TRUE);
    m_beadSection.OnEnKillFocusWidthEd();
}

void QUORBeadPropPage::OnEnSetFocusHeightEd() {}

void QUORBeadPropPage::OnEnKillFocusHeightEd()
{
    // Stores the whole page, the width included, and not the height alone.
    Commit();
}

BEGIN_MESSAGE_MAP(QUORBeadPropPage, CMFCPropertyPage)
ON_EN_SETFOCUS(kBeadWidthField, &QUORBeadPropPage::OnEnSetFocusWidthEd)
ON_EN_KILLFOCUS(kBeadWidthField, &QUORBeadPropPage::OnEnKillFocusWidthEd)
ON_EN_SETFOCUS(kBeadHeight, &QUORBeadPropPage::OnEnSetFocusHeightEd)
ON_EN_KILLFOCUS(kBeadHeight, &QUORBeadPropPage::OnEnKillFocusHeightEd)
END_MESSAGE_MAP()
