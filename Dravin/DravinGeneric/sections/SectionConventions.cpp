/*
 * Shared steps for the parameter sections: they fill number fields, label texts and colours,
 * button bitmaps and counts, and exchange controls that a dialog may lack. The label and button
 * helpers work on controls that are already bound, so a section calls them after its data
 * exchange. HostInteraction ties suspending and resuming the window to the life of a local object,
 * so its scope sets how long the page stays suspended.
 */
#include "Dravin/DravinGeneric/sections/SectionConventions.h"

#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "MCTivu/DialogHelpers.h"
#include "platform/ui/CString.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/SuspendWindow.h"
#include "platform/ui/UIButtons.h"
#include "platform/ui/UILabel.h"

#include <algorithm>

namespace DravinGeneric
{
void SetUpRealField(MCReal& field, double value, double lower, double upper)
{
    field.Init(value, lower, upper, kRealFieldOptions);
}

void SetLengthUnitsText(UILabel& label)
{
    SetUnitsText(&label, kMetricLengthString, kInchLengthString, GetChookResourceHandle());
}

void PaintLabelBackgrounds(CWnd& control, std::initializer_list<UILabel*> labels)
{
    // A control not yet bound has no window to ask for a parent, so it takes the same early exit
    // as one without a parent.
    CWnd* parent = control.m_hWnd ? control.GetParent() : nullptr;
    if (!parent)
        return;
    CDC* context = parent->GetDC();
    if (!context)
        return;
    COLORREF const colour = context->GetBkColor();
    for (UILabel* label : labels)
        label->SetBackgroundColor(colour);
    // A context from GetDC has to be given back; both early returns come before one is held.
    parent->ReleaseDC(context);
}

void ShowLengthUnits(std::initializer_list<UILabel*> labels)
{
    for (UILabel* label : labels)
        SetLengthUnitsText(*label);
    // An empty list has no first element to dereference.
    if (labels.size() > 0)
        PaintLabelBackgrounds(**labels.begin(), labels);
}

void SetUpClearanceFields(MCReal& clearance, MCReal& approach, double clearanceHeight, double approachLength)
{
    SetUpRealField(clearance, clearanceHeight, 0.0, 1e38);
    // Clearance 5 with approach 8 gives an approach of 5. The upper bound is read back from the
    // clearance field, so that field has to be set up first.
    SetUpRealField(approach, std::min(clearanceHeight, approachLength), 0.0, clearance.GetValue());
}

void SetUpSelectionButtons(UIBitmapButton& select, UIBitmapButton& remove)
{
    ResourceSwitch library;
    select.SetTransparent(kSelectionButtonKey);
    select.SetBitmap(kSelectBitmap);
    remove.SetTransparent(kSelectionButtonKey);
    remove.SetBitmap(kDeleteBitmap);
}

void ShowCount(UILabel& label, int count)
{
    CString text;
    text.Format(L"(%d)", count);
    label.SetLabelText(text.GetString());
}

HostInteraction::HostInteraction(CWnd* parent)
{
    AfxSuspendWindow(parent, 0, 6, nullptr);
}

// Also runs when an exception leaves the scope, so the window does not stay suspended.
HostInteraction::~HostInteraction()
{
    AfxResumeWindow(0, 9);
}

bool BindIfPresent(CDataExchange* exchange, int id, CWnd& control)
{
    // DDX_Control fails on an id the dialog lacks, so the lookup comes first.
    if (!::GetDlgItem(exchange->m_pDlgWnd->m_hWnd, id))
        return false;
    DDX_Control(exchange, id, control);
    return true;
}

bool ExchangeRealIfPresent(CDataExchange* exchange, int id, MCReal& field)
{
    if (!::GetDlgItem(exchange->m_pDlgWnd->m_hWnd, id))
        return false;
    DDX_ProcessEditReal(exchange, id, field);
    return true;
}
} // namespace DravinGeneric
