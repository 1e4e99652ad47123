/*
 * Edits the two Z limits and the two slicing flags of a SlicerParams through dialog controls.
 * MapToDialog copies the parameters into fields and members, the event handlers change only
 * members, controls and the picture, and MapToParams writes everything back. The flag members hold
 * the state: the check boxes are set from them and not read. DoDataExchange has to attach the
 * controls before the other methods use them.
 */
#include "Dravin/DravinGeneric/sections/ZLimitsPPSection.h"

#include "Baskel/Params/SlicerParams.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"

namespace
{
constexpr int kUpperField = 18343;
constexpr int kLowerField = 18344;
constexpr int kUpperUnits = 18212;
constexpr int kLowerUnits = 18213;
constexpr int kWholePartCheck = 18420;
constexpr int kRelativeCheck = 19421;
constexpr int kWarningPicture = 18345;
constexpr UINT kWarningImage = 18138;
constexpr UINT kWholePartImage = 18084;
constexpr UINT kLimitsImage = 18150;
constexpr UINT kRadialImage = 18151;
constexpr UINT kUpperImage = 18149;
constexpr UINT kLowerImage = 18146;
} // namespace

ZLimitsPPSection::ZLimitsPPSection(CWnd* parent, MCAMOp& op, SlicerParams& params)
    : m_parent(parent), m_op(&op), m_params(&params), m_sliceWholePart(params.sliceWholePart),
      m_relativeToPartOrigin(params.sliceRelativeToPartOrigin)
{
}

void ZLimitsPPSection::DoDataExchange(CDataExchange* exchange)
{
    DDX_Control(exchange, kWholePartCheck, m_sliceWholePartCheck);
    // Without the option this check box stays unattached, so the methods that set it test the same
    // flag first.
    if (m_relativeOriginOption)
        DDX_Control(exchange, kRelativeCheck, m_relativeToPartOriginCheck);
    DDX_ProcessEditReal(exchange, kUpperField, m_upper);
    DDX_ProcessEditReal(exchange, kLowerField, m_lower);
    DDX_Control(exchange, kUpperUnits, m_upperUnits);
    DDX_Control(exchange, kLowerUnits, m_lowerUnits);
    DDX_Control(exchange, kWarningPicture, m_warning);
}

BOOL ZLimitsPPSection::OnInitDialog(UIPNGImage* picture, CWnd* parent)
{
    PPSection::OnInitDialog(picture, parent);
    DravinGeneric::ResourceSwitch library;
    m_warning.SetImage(kWarningImage);
    m_warning.ShowWindow(SW_HIDE);
    return TRUE;
}

void ZLimitsPPSection::MapToDialog()
{
    DravinGeneric::SetUpRealField(m_upper, m_params->MaxZ(), -1e38, 1e38);
    DravinGeneric::SetUpRealField(m_lower, m_params->MinZ(), -1e38, 1e38);
    // Has to follow the two fields, because the check reads its values from them and not from the
    // parameters.
    ValidateZLimits();
    // Read even without the check box, so that MapToParams writes the stored value back unchanged.
    m_relativeToPartOrigin = m_params->sliceRelativeToPartOrigin;
    if (m_relativeOriginOption)
        m_relativeToPartOriginCheck.SetCheck(m_relativeToPartOrigin ? BST_CHECKED : BST_UNCHECKED);
    m_sliceWholePart = m_params->sliceWholePart;
    m_sliceWholePartCheck.SetCheck(m_sliceWholePart ? BST_CHECKED : BST_UNCHECKED);
    EnableLimitFields(!m_sliceWholePart);
    DravinGeneric::SetLengthUnitsText(m_upperUnits);
    DravinGeneric::SetLengthUnitsText(m_lowerUnits);
    DravinGeneric::PaintLabelBackgrounds(m_upperUnits, {&m_upperUnits, &m_lowerUnits});
}

void ZLimitsPPSection::MapToParams()
{
    m_params->sliceRelativeToPartOrigin = m_relativeToPartOrigin;
    m_params->sliceWholePart = m_sliceWholePart;
    // The flags above are stored even when the limits are refused. Disabled fields pass through
    // here too, so limits survive while the whole part is sliced.
    if (!ValidateZLimits())
        return;
    double const upper = m_upper.GetValue();
    double const lower = m_lower.GetValue();
    // Each setter refuses a value beyond the other stored limit, so a pair wholly below the stored lower
    // limit needs its lower value first; otherwise the upper goes first.
    if (upper < m_params->MinZ())
    {
        // Stored 0 to 10, entered -8 to -5: -5 is below 0, so -8 goes first. Entered 20 to 30
        // takes the other branch, 30 and then 20.
        m_params->SetMinZ(lower);
        m_params->SetMaxZ(upper);
    }
    else
    {
        m_params->SetMaxZ(upper);
        m_params->SetMinZ(lower);
    }
}

bool ZLimitsPPSection::ValidateZLimits()
{
    // Equal limits count as valid.
    bool const valid = m_upper.GetValue() >= m_lower.GetValue();
    m_warning.ShowWindow(valid ? SW_HIDE : SW_SHOW);
    return valid;
}

void ZLimitsPPSection::EnableLimitFields(bool enable)
{
    m_upper.EnableWindow(enable);
    m_lower.EnableWindow(enable);
}

void ZLimitsPPSection::ToggleWholePart(UINT pictureWhenSet, UINT pictureWhenCleared)
{
    // Flips the member without asking the check box, so the two must agree beforehand, as
    // MapToDialog leaves them.
    m_sliceWholePart = !m_sliceWholePart;
    m_sliceWholePartCheck.SetCheck(m_sliceWholePart ? BST_CHECKED : BST_UNCHECKED);
    EnableLimitFields(!m_sliceWholePart);
    DravinGeneric::ResourceSwitch library;
    SetImage(m_sliceWholePart ? pictureWhenSet : pictureWhenCleared);
}

void ZLimitsPPSection::OnBnClickedSliceFullPartCb()
{
    ToggleWholePart(kWholePartImage, kLimitsImage);
}

void ZLimitsPPSection::OnBnClickedSliceFullPartCbRadial()
{
    ToggleWholePart(kRadialImage, kRadialImage);
}

void ZLimitsPPSection::OnBnClickedSliceRelativeToPartOriginCb()
{
    if (!m_relativeOriginOption)
        return;
    m_relativeToPartOrigin = !m_relativeToPartOrigin;
    m_relativeToPartOriginCheck.SetCheck(m_relativeToPartOrigin ? BST_CHECKED : BST_UNCHECKED);
}

void ZLimitsPPSection::OnEnSetFocusUpperZEd()
{
    DravinGeneric::ResourceSwitch library;
    SetImage(kUpperImage);
}

void ZLimitsPPSection::OnEnSetFocusLowerZEd()
{
    DravinGeneric::ResourceSwitch library;
    SetImage(kLowerImage);
}

// Windows reports the loss of focus before the gain, so on a move between the two fields the new
// field's picture replaces this one.
void ZLimitsPPSection::OnEnKillFocusZEd()
{
    DravinGeneric::ResourceSwitch library;
    SetImage(kLimitsImage);
}
