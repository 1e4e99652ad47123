/*
 * Adds one length field to an inherited page and keeps it in step with the parameters. Each
 * override calls its base version and then handles the additional field, so the inherited controls
 * and the new one are loaded, stored and enabled together. Leaving the field or clicking the
 * close-passes box stores the whole page at once through MapToParam, without waiting for OK.
 */
#include "Dravin/DravinQUOR/pages/QUORPlanarSliceThinwallPassesPropPage.h"

#include "Baskel/QUORCore/Params/QUORThinWallToolpathParams.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "Dravin/DravinQUOR/QUORResources.h"
#include "Dravin/DravinQUOR/pages/QUORPassPageIds.h"

using namespace DravinQUOR;

namespace
{
// Looks the control up by id and does nothing when the page has no such control, so no handle
// needs checking by the caller.
void EnableThinwallItem(CWnd& page, int id, bool enable)
{
    if (HWND item = ::GetDlgItem(page.m_hWnd, id))
        ::EnableWindow(item, enable ? TRUE : FALSE);
}
} // namespace

IMPLEMENT_DYNAMIC(QUORPlanarSliceThinwallPassesPropPage, ThinwallPassesPropPage)

BEGIN_MESSAGE_MAP(QUORPlanarSliceThinwallPassesPropPage, ThinwallPassesPropPage)
ON_EN_SETFOCUS(kThinwallMinPassLength, &QUORPlanarSliceThinwallPassesPropPage::OnEnSetFocusMinPassLengthEd)
ON_EN_KILLFOCUS(kThinwallMinPassLength, &QUORPlanarSliceThinwallPassesPropPage::OnEnKillFocusMinPassLengthEd)
ON_BN_CLICKED(kThinwallClosePassesCheck, &QUORPlanarSliceThinwallPassesPropPage::OnBnClickedClosePassesCb)
END_MESSAGE_MAP()

QUORPlanarSliceThinwallPassesPropPage::QUORPlanarSliceThinwallPassesPropPage(QUORThinWallToolpathParams& params)
    : ThinwallPassesPropPage(static_cast<int>(AddInTemplate(kThinwallPassesPageTemplate).id), params),
      m_quorThinWall(params)
{
}

QUORPlanarSliceThinwallPassesPropPage::~QUORPlanarSliceThinwallPassesPropPage() = default;

void QUORPlanarSliceThinwallPassesPropPage::DoDataExchange(CDataExchange* exchange)
{
    ThinwallPassesPropPage::DoDataExchange(exchange);
    DDX_ProcessEditReal(exchange, kThinwallMinPassLength, m_minPassLength);
    DDX_Control(exchange, kThinwallMinPassLengthUnits, m_minPassLengthUnits);
}

BOOL QUORPlanarSliceThinwallPassesPropPage::OnInitDialog()
{
    BOOL const result = ThinwallPassesPropPage::OnInitDialog();
    // When the base fails, its result is passed on before any control of this page is touched.
    if (!result)
        return result;
    DravinGeneric::SetLengthUnitsText(m_minPassLengthUnits);
    DravinGeneric::PaintLabelBackgrounds(m_minPassLengthUnits, {&m_minPassLengthUnits});
    MapToDlg();
    return TRUE;
}

void QUORPlanarSliceThinwallPassesPropPage::MapToDlg()
{
    ThinwallPassesPropPage::MapToDlg();
    // The lower limit is zero, so a negative length is out of range; 1e38 leaves the length
    // practically unbounded above.
    DravinGeneric::SetUpRealField(m_minPassLength, m_quorThinWall.MinimumPassLength(), 0.0, 1e38);
    // The field follows the toolpath switch: with the toolpath off, the length is still shown but
    // greyed.
    EnableDisablePPSections(m_quorThinWall.DoToolpath());
    UpdateData(FALSE);
}

void QUORPlanarSliceThinwallPassesPropPage::MapToParam()
{
    // Must come first, as the value stored below is taken from m_minPassLength, which only the
    // data exchange refreshes from the edit.
    UpdateData(TRUE);
    ThinwallPassesPropPage::MapToParam();
    m_quorThinWall.SetMinimumPassLength(m_minPassLength.GetValue());
}

void QUORPlanarSliceThinwallPassesPropPage::EnableDisablePPSections(bool enable)
{
    ThinwallPassesPropPage::EnableDisablePPSections(enable);
    EnableThinwallItem(*this, kThinwallMinPassLength, enable);
    // The units label is greyed along with its edit, so the two look like one item.
    EnableThinwallItem(*this, kThinwallMinPassLengthUnits, enable);
}

void QUORPlanarSliceThinwallPassesPropPage::OnEnSetFocusMinPassLengthEd()
{
    // Has to stay in scope while the picture is loaded, because the picture id belongs to the
    // add-in's resources.
    ResourceSwitch resources;
    m_picture.SetImage(kPassPagesDefaultPicture);
}

void QUORPlanarSliceThinwallPassesPropPage::OnEnKillFocusMinPassLengthEd()
{
    MapToParam();
}

void QUORPlanarSliceThinwallPassesPropPage::OnBnClickedClosePassesCb()
{
    // The box has no line in this page's data exchange, so its tick is left to the base's
    // MapToParam, which this call reaches.
    MapToParam();
    ResourceSwitch resources;
    m_picture.SetImage(kPassPagesDefaultPicture);
}
