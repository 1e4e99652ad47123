/*
 * Shows one help picture in a dialog, set when the dialog opens and again when the corner power
 * field takes focus. Both places put the library's resources in force first and then load the
 * picture. The fill parameters are held by reference, so they have to outlive the dialog.
 */
#include "Dravin/DravinGeneric/pages/PlanarSliceFillStyleDialog.h"

#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"

namespace
{
constexpr UINT kCornerPowerPicture = 18024;
}

IMPLEMENT_DYNAMIC(PlanarSliceFillStyleDialog, MCDialog)

BEGIN_MESSAGE_MAP(PlanarSliceFillStyleDialog, MCDialog)
ON_EN_SETFOCUS(18404, &PlanarSliceFillStyleDialog::OnEnSetfocusCornerPowerEd)
ON_EN_KILLFOCUS(18404, &PlanarSliceFillStyleDialog::OnEnKillfocusCornerPowerEd)
END_MESSAGE_MAP()

PlanarSliceFillStyleDialog::PlanarSliceFillStyleDialog(UINT templateId, FillToolpathParams const& fill,
                                                       CWnd* parent)
    : MCDialog(templateId, parent), m_fillParams(fill)
{
}

PlanarSliceFillStyleDialog::~PlanarSliceFillStyleDialog() = default;

void PlanarSliceFillStyleDialog::DoDataExchange(CDataExchange* exchange)
{
    MCDialog::DoDataExchange(exchange);
    DDX_Control(exchange, 18316, m_picture);
}

BOOL PlanarSliceFillStyleDialog::OnInitDialog()
{
    BOOL const result = MCDialog::OnInitDialog();
    // Must stand before SetImage: the picture number is looked up while this object is alive, and
    // it lives until the function returns.
    DravinGeneric::ResourceSwitch library;
    m_picture.SetImage(kCornerPowerPicture);
    return result;
}

BOOL PlanarSliceFillStyleDialog::PreTranslateMessage(MSG* message)
{
    return MCDialog::PreTranslateMessage(message);
}

void PlanarSliceFillStyleDialog::OnEnSetfocusCornerPowerEd()
{
    DravinGeneric::ResourceSwitch library;
    m_picture.SetImage(kCornerPowerPicture);
    UpdateData(FALSE);
}
