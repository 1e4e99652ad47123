/*
 * Shows and stores the settings for filling voids, and derives from them the overlap distances and
 * the width left between overlaps. The two check box states are ints filled by the data exchange,
 * so the click handlers read them without flipping, and the page has to exchange its data before
 * calling one. Some controls exist only on some dialogs, so their use depends on a lookup or a
 * window handle. MapToDialog fills the fields first and then the texts, since the remaining width
 * is worked out from the overlap field.
 */
#include "Dravin/DravinGeneric/sections/VoidPPSection.h"

#include "Baskel/Strategies/VoidToolpathParams.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "platform/host/sdk/Globals.h"
#include "platform/ui/CString.h"
#include "platform/ui/UIPNGImage.h"

#include <algorithm>

namespace
{
constexpr int kDetectVoidsCheck = 18024;
constexpr int kLongNarrowCheck = 18309;
constexpr int kMinVoidLengthEdit = 18308;
constexpr int kMinLongNarrowEdit = 18310;
constexpr int kVoidSectionOverlapEdit = 18311;
constexpr int kExtensionOverlapEdit = 18312;
constexpr int kMinPassLengthEdit = 18313;
constexpr double kLowestOverlap = 0.005;
// Staying under 50 keeps the remaining width above zero, since the overlap is taken off twice: at
// 49.99 percent a width of 10 leaves 0.002.
constexpr double kHighestOverlap = 49.99;

// A label that was not bound has no window and is passed over.
void ShowIfPresent(UILabel& label, CString const& text)
{
    if (label.m_hWnd)
        label.SetLabelText(text.GetString());
}
} // namespace

VoidPPSection::VoidPPSection(VoidToolpathParams& params) : m_params(&params) {}

void VoidPPSection::DoDataExchange(CDataExchange* exchange)
{
    DDX_Check(exchange, kDetectVoidsCheck, m_detectVoids);
    DDX_Control(exchange, kLongNarrowCheck, m_longNarrowCheck);
    DDX_Check(exchange, kLongNarrowCheck, m_longNarrow);
    DDX_ProcessEditReal(exchange, kMinVoidLengthEdit, m_minVoidLength);
    DDX_ProcessEditReal(exchange, kMinLongNarrowEdit, m_minLongNarrowLength);
    // The edit field stands for the whole group: when it is there, its units and caption labels
    // are expected too, as DDX_Control fails on an id the dialog lacks.
    if (::GetDlgItem(exchange->m_pDlgWnd->m_hWnd, kMinPassLengthEdit))
    {
        DDX_Control(exchange, 18203, m_passLengthUnits);
        DDX_Control(exchange, 18586, m_passLengthLabel);
        DDX_ProcessEditReal(exchange, kMinPassLengthEdit, m_minPassLength);
    }
    DravinGeneric::ExchangeRealIfPresent(exchange, kVoidSectionOverlapEdit, m_overlap);
    DravinGeneric::ExchangeRealIfPresent(exchange, kExtensionOverlapEdit, m_extensionOverlap);
    DDX_Control(exchange, 18201, m_voidLengthUnits);
    DDX_Control(exchange, 18202, m_longNarrowUnits);
    DDX_Control(exchange, 18344, m_overlapText);
    DDX_Control(exchange, 18345, m_extensionOverlapText);
    DravinGeneric::BindIfPresent(exchange, 18204, m_remainingWidth);
}

BOOL VoidPPSection::OnInitDialog(UIPNGImage* picture, CWnd* parent)
{
    PPSection::OnInitDialog(picture, parent);
    // The colour is that of the page holding the first argument, a label bound on every dialog,
    // unlike some others in the list.
    DravinGeneric::PaintLabelBackgrounds(m_voidLengthUnits,
                                         {&m_voidLengthUnits, &m_longNarrowUnits, &m_passLengthUnits,
                                          &m_passLengthLabel, &m_overlapText, &m_extensionOverlapText,
                                          &m_remainingWidth});
    MapToDialog();
    return TRUE;
}

// Loads the unit text from the library's string table, so the switch has to last until LoadString
// is done. The result is a copy that outlives the local string.
std::wstring VoidPPSection::UnitWord() const
{
    DravinGeneric::ResourceSwitch library;
    CString word;
    word.LoadString(IsMetric() ? DravinGeneric::kMetricLengthString : DravinGeneric::kInchLengthString);
    return word.GetString();
}

void VoidPPSection::EnableIfPresent(CWnd& control, bool enable)
{
    if (control.m_hWnd)
        control.EnableWindow(enable ? TRUE : FALSE);
}

void VoidPPSection::MapToDialog()
{
    DravinGeneric::SetLengthUnitsText(m_voidLengthUnits);
    DravinGeneric::SetLengthUnitsText(m_longNarrowUnits);
    if (m_passLengthUnits.m_hWnd)
        DravinGeneric::SetLengthUnitsText(m_passLengthUnits);
    // Sets the int only; the box itself shows the state at the next data exchange towards the
    // dialog.
    m_detectVoids = m_params->DoToolpath() ? 1 : 0;
    DravinGeneric::SetUpRealField(m_minVoidLength, m_params->MinVoidLength(), 0.01, 100000.0);
    m_longNarrow = m_params->FillLongNarrowVoids() ? 1 : 0;
    DravinGeneric::SetUpRealField(m_minLongNarrowLength, m_params->MinLongNarrowLength(), 0.01, 100000.0);
    // Brings a stored percentage into the field's range: 0 becomes 0.005 and 60 becomes 49.99. The
    // parameters keep their own value until MapToParams runs.
    double const overlap = std::clamp(m_params->OverlapPercent(), kLowestOverlap, kHighestOverlap);
    DravinGeneric::SetUpRealField(m_overlap, overlap, kLowestOverlap, kHighestOverlap);
    DravinGeneric::SetUpRealField(m_extensionOverlap, m_params->ExtensionOverlapPercent(), 0.0, 1e38);
    // Set up even when the dialog has no such field, so that MapToParams, which reads it in any
    // case, finds the stored value there.
    DravinGeneric::SetUpRealField(m_minPassLength, m_params->MinimumPassLength(), 0.0, 1e38);
    bool const detect = m_detectVoids != 0;
    for (CWnd* control : {static_cast<CWnd*>(&m_minPassLength), static_cast<CWnd*>(&m_minVoidLength),
                          static_cast<CWnd*>(&m_longNarrowCheck), static_cast<CWnd*>(&m_overlap),
                          static_cast<CWnd*>(&m_extensionOverlap)})
        EnableIfPresent(*control, detect);
    std::wstring const unit = UnitWord();
    CString text;
    // The doubled percent sign prints one, which follows the number in the edit field; %.3g gives
    // three significant digits, so 0.12345 shows as 0.123.
    text.Format(L"%% (%.3g %s)", m_params->OverlapDistance(), unit.c_str());
    ShowIfPresent(m_overlapText, text);
    text.Format(L"%% (%.3g %s)", m_params->ExtensionOverlapDistance(), unit.c_str());
    ShowIfPresent(m_extensionOverlapText, text);
    // Reads the overlap from its field, so it has to come after that field is set up.
    ShowRemainingWidth(unit);
    // Kept out of the loop above because this field needs both void detection and the long narrow
    // choice.
    EnableIfPresent(m_minLongNarrowLength, m_longNarrow != 0 && detect);
}

void VoidPPSection::ShowRemainingWidth(std::wstring const& unit)
{
    if (!m_remainingWidth.m_hWnd)
        return;
    double const width = m_params->BeadWidth();
    CString text;
    // The overlap is taken off on both sides: a bead width of 0.5 with 10 percent overlap loses
    // 0.05 twice and leaves 0.4.
    text.Format(L"%.3g %s", width - 2.0 * (m_overlap.GetValue() / 100.0 * width), unit.c_str());
    m_remainingWidth.SetLabelText(text.GetString());
}

void VoidPPSection::MapToParams()
{
    // Disabled fields are stored as well, so switching detection off does not lose their numbers.
    m_params->SetMinVoidLength(m_minVoidLength.GetValue());
    m_params->SetMinLongNarrowLength(m_minLongNarrowLength.GetValue());
    m_params->SetMinimumPassLength(m_minPassLength.GetValue());
    m_params->SetOverlapPercent(m_overlap.GetValue(), false);
    m_params->SetExtensionOverlapPercent(m_extensionOverlap.GetValue());
    m_params->SetDoToolpath(m_detectVoids != 0);
    m_params->SetDetectLongNarrow(m_longNarrow != 0);
}

void VoidPPSection::ShowSectionImage(UINT pictureId)
{
    // Without a picture there is nothing to change, so the resource switch is not made either.
    if (!m_picture)
        return;
    DravinGeneric::ResourceSwitch library;
    SetImage(pictureId);
}

void VoidPPSection::OnBnClickedDetectVoidsCb()
{
    bool const detect = m_detectVoids != 0;
    for (CWnd* control : {static_cast<CWnd*>(&m_minVoidLength), static_cast<CWnd*>(&m_longNarrowCheck),
                          static_cast<CWnd*>(&m_minPassLength), static_cast<CWnd*>(&m_overlap),
                          static_cast<CWnd*>(&m_extensionOverlap)})
        EnableIfPresent(*control, detect);
    bool const longNarrow = m_longNarrow != 0;
    // Both on gives 18164 and detection alone 18162; with detection off the picture is 18161
    // whatever the long narrow box says.
    if (longNarrow && detect)
        ShowSectionImage(18164);
    else if (longNarrow)
        ShowSectionImage(18161);
    else
        ShowSectionImage(detect ? 18162 : 18161);
    // Ticking detection brings the length field back only if the long narrow box is still ticked.
    EnableIfPresent(m_minLongNarrowLength, longNarrow && detect);
}

void VoidPPSection::OnBnClickedDetectLongnarrowCb()
{
    bool const longNarrow = m_longNarrow != 0;
    // Follows the same picture and enabling rules as the detection handler, but touches only the
    // length field, since the other controls do not depend on this box.
    if (m_detectVoids != 0)
    {
        ShowSectionImage(longNarrow ? 18164 : 18162);
        EnableIfPresent(m_minLongNarrowLength, longNarrow);
    }
    else
    {
        ShowSectionImage(18161);
        EnableIfPresent(m_minLongNarrowLength, false);
    }
}

void VoidPPSection::OnEnKillFocusOverlapEd()
{
    std::wstring const unit = UnitWord();
    CString text;
    text.Format(L"%% (%.3g %s)", m_params->OverlapDistance(), unit.c_str());
    ShowIfPresent(m_overlapText, text);
    // Worked out from the number in the field, so a percentage not yet stored already shows: 25
    // percent of a bead width of 0.5 gives 0.125.
    text.Format(L"%% (%.3g %s)", m_extensionOverlap.GetValue() / 100.0 * m_params->BeadWidth(), unit.c_str());
    ShowIfPresent(m_extensionOverlapText, text);
    ShowRemainingWidth(unit);
}

// Like the two focus handlers after it, changes only the picture and leaves fields and parameters
// alone.
void VoidPPSection::OnEnSetFocusMinMajorAxisLength()
{
    ShowSectionImage(18171);
}

void VoidPPSection::OnEnSetFocusMinLongNarrowAxis()
{
    ShowSectionImage(18172);
}

void VoidPPSection::OnEnSetFocusMinVoidWidth()
{
    ShowSectionImage(18173);
}
