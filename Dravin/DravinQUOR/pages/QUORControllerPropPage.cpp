/*
 * Shows and stores the prime, coast and reverse settings on top of the base page's own, and keeps
 * the M3 and M5 previews in step with the controls. MapToDlg carries the parameters into the
 * members and on to the controls, and MapToParam carries them back. Between the two, clicks and
 * finished number entries run UpdateControls, which works on the members alone: it reads the
 * controls, greys out what does not apply and rebuilds the previews. Nothing typed reaches the
 * parameters until MapToParam runs.
 */
#include "Dravin/DravinQUOR/pages/QUORControllerPropPage.h"

#include "Baskel/QUORCore/Params/QUORControllerParams.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "Dravin/DravinQUOR/QUORControlIds.h"
#include "Dravin/DravinQUOR/QUORResources.h"
#include "Dravin/DravinQUOR/QUORStrings.h"
#include "Dravin/DravinQUOR/pages/MCodePreview.h"
#include "Dravin/DravinQUOR/pages/PageKeys.h"
#include "platform/ui/CString.h"

using namespace DravinQUOR;

namespace
{
// A check box counts as on only when it is ticked.
bool Ticked(int state)
{
    return state == BST_CHECKED;
}

int TickFor(bool on)
{
    return on ? BST_CHECKED : BST_UNCHECKED;
}
} // namespace

// The same controller object goes to the base page and is kept here under its own type, so both
// halves edit one set of parameters. It is held by pointer and must outlive the page.
QUORControllerPropPage::QUORControllerPropPage(QUORControllerParams& controller, BeadParams& bead)
    : ControlParamsPropPage(AddInTemplate(kControllerPageTemplate).id, controller, bead),
      m_quorController(&controller)
{
}

void QUORControllerPropPage::DoDataExchange(CDataExchange* exchange)
{
    ResourceSwitch resources;
    ControlParamsPropPage::DoDataExchange(exchange);
    DDX_Check(exchange, kPrimeCheck, m_prime);
    DDX_Check(exchange, kDelayOnPrimeCheck, m_delayOnPrime);
    // Some check boxes are bound twice under one id: DDX_Check carries the tick, while DDX_Control
    // gives the button object that UpdateControls needs to enable or grey the box.
    DDX_Control(exchange, kDelayOnPrimeCheck, m_delayOnPrimeButton);
    DDX_ProcessEditReal(exchange, kPrimeTime, m_primeTime);
    DDX_ProcessEditReal(exchange, kPrimeRPM, m_primeRPM);
    DDX_Check(exchange, kCoastCheck, m_coast);
    DDX_ProcessEditReal(exchange, kCoastDistance, m_coastDistance);
    DDX_Control(exchange, kCoastDistanceUnits, m_coastDistanceUnits);
    DDX_Check(exchange, kReverseExtruderCheck, m_reverse);
    DDX_Check(exchange, kReverseOnCoastCheck, m_reverseOnCoast);
    DDX_Control(exchange, kReverseOnCoastCheck, m_reverseOnCoastButton);
    DDX_Check(exchange, kDelayOnReverseCheck, m_delayOnReverse);
    DDX_Control(exchange, kDelayOnReverseCheck, m_delayOnReverseButton);
    DDX_ProcessEditReal(exchange, kReverseTime, m_reverseTime);
    DDX_ProcessEditReal(exchange, kReverseRPM, m_reverseRPM);
    DDX_Control(exchange, kPrimeTimeAtControlCheck, m_primeTimeAtControlButton);
    DDX_Control(exchange, kPrimeRPMAtControlCheck, m_primeRPMAtControlButton);
    DDX_Control(exchange, kReverseTimeAtControlCheck, m_reverseTimeAtControlButton);
    DDX_Control(exchange, kReverseRPMAtControlCheck, m_reverseRPMAtControlButton);
    DDX_Check(exchange, kPrimeTimeAtControlCheck, m_primeTimeAtControl);
    DDX_Check(exchange, kPrimeRPMAtControlCheck, m_primeRPMAtControl);
    DDX_Check(exchange, kReverseTimeAtControlCheck, m_reverseTimeAtControl);
    DDX_Check(exchange, kReverseRPMAtControlCheck, m_reverseRPMAtControl);
    DDX_Control(exchange, kM3PreviewCaption, m_m3Caption);
    DDX_Control(exchange, kM3Preview, m_m3Preview);
    DDX_Control(exchange, kM5PreviewCaption, m_m5Caption);
    DDX_Control(exchange, kM5Preview, m_m5Preview);
}

void QUORControllerPropPage::MapToDlg()
{
    ControlParamsPropPage::MapToDlg();
    DravinGeneric::SetLengthUnitsText(m_coastDistanceUnits);
    DravinGeneric::PaintLabelBackgrounds(m_coastDistanceUnits,
                                         {&m_coastDistanceUnits, &m_m3Caption, &m_m5Caption, &m_m3Preview,
                                          &m_m5Preview});
    QUORControllerParams const& c = *m_quorController;
    m_prime = TickFor(c.DoPrime());
    m_delayOnPrime = TickFor(c.DelayOnPrime());
    m_coast = TickFor(c.DoCoast());
    m_reverse = TickFor(c.ReverseExtruder());
    m_reverseOnCoast = TickFor(c.ReverseOnCoast());
    m_delayOnReverse = TickFor(c.DelayOnReverse());
    // The number fields of this page accept values from 0 up, with 1e38 standing for practically
    // no upper limit.
    DravinGeneric::SetUpRealField(m_primeTime, c.PrimeTime(), 0.0, 1e38);
    DravinGeneric::SetUpRealField(m_primeRPM, c.PrimeRPM(), 0.0, 1e38);
    DravinGeneric::SetUpRealField(m_coastDistance, c.CoastDistance(), 0.0, 1e38);
    DravinGeneric::SetUpRealField(m_reverseTime, c.ReverseTime(), 0.0, 1e38);
    DravinGeneric::SetUpRealField(m_reverseRPM, c.ReverseRPM(), 0.0, 1e38);
    m_primeTimeAtControl = TickFor(c.setPrimeTimeAtControl);
    m_primeRPMAtControl = TickFor(c.setPrimeRPMAtControl);
    m_reverseTimeAtControl = TickFor(c.setReverseTimeAtControl);
    m_reverseRPMAtControl = TickFor(c.setReverseRPMAtControl);
    // The order matters. UpdateControls starts by reading the controls back into the members, so
    // the new values must be in the controls first; otherwise the old contents would overwrite
    // what was just loaded.
    UpdateData(FALSE);
    UpdateControls();
}

void QUORControllerPropPage::MapToParam()
{
    // Brings in what was typed since the last exchange, such as a number in a field that still has
    // the focus.
    UpdateData(TRUE);
    QUORControllerParams& c = *m_quorController;
    c.SetDoPrime(Ticked(m_prime));
    c.SetDelayOnPrime(Ticked(m_delayOnPrime));
    c.SetDoCoast(Ticked(m_coast));
    c.SetReverseExtruder(Ticked(m_reverse));
    c.SetReverseOnCoast(Ticked(m_reverseOnCoast));
    c.SetDelayOnReverse(Ticked(m_delayOnReverse));
    // Numbers are stored whether or not their fields are enabled, so switching prime off and on
    // again keeps its time and speed. The same holds for reverse and coast.
    c.SetPrimeTime(m_primeTime.GetValue());
    c.SetPrimeRPM(m_primeRPM.GetValue());
    c.SetReverseTime(m_reverseTime.GetValue());
    c.SetReverseRPM(m_reverseRPM.GetValue());
    c.SetCoastDistance(m_coastDistance.GetValue());
    c.setPrimeTimeAtControl = Ticked(m_primeTimeAtControl);
    c.setPrimeRPMAtControl = Ticked(m_primeRPMAtControl);
    c.setReverseTimeAtControl = Ticked(m_reverseTimeAtControl);
    c.setReverseRPMAtControl = Ticked(m_reverseRPMAtControl);
    ControlParamsPropPage::MapToParam();
}

void QUORControllerPropPage::UpdateControls()
{
    // The rules below and the preview read the members, so these have to match the controls first.
    UpdateData(TRUE);
    bool const prime = Ticked(m_prime);
    bool const coast = Ticked(m_coast);
    bool const reverse = Ticked(m_reverse);
    // A number can be typed only while prime is on and its value is not set at the control. With
    // prime and the time's at-control box ticked, the time is greyed and the speed stays open.
    m_primeTime.EnableWindow(prime && !Ticked(m_primeTimeAtControl));
    m_primeRPM.EnableWindow(prime && !Ticked(m_primeRPMAtControl));
    for (CButton* box : {&m_delayOnPrimeButton, &m_primeRPMAtControlButton, &m_primeTimeAtControlButton})
        box->EnableWindow(prime);
    m_coastDistance.EnableWindow(coast);
    // Needs both ticks, coast and reverse. Greying a box does not clear it: its tick stays and
    // MapToParam still stores it.
    m_reverseOnCoastButton.EnableWindow(coast && reverse);
    for (CButton* box : {&m_delayOnReverseButton, &m_reverseRPMAtControlButton, &m_reverseTimeAtControlButton})
        box->EnableWindow(reverse);
    m_reverseTime.EnableWindow(reverse && !Ticked(m_reverseTimeAtControl));
    m_reverseRPM.EnableWindow(reverse && !Ticked(m_reverseRPMAtControl));
    UpdateMCodePreview();
    UpdateData(FALSE);
}

void QUORControllerPropPage::UpdateMCodePreview()
{
    // Works from the members as last exchanged, so a caller has to run UpdateData(TRUE)
    // beforehand, as UpdateControls does. With prime on, a speed of 50 and the time set at the
    // control, the line reads "M3 S50.000000 F[QUOR_M3_F+QUOR_M3_XF]".
    ExtruderCodeControls prime;
    prime.on = Ticked(m_prime);
    // The tick counts even when its box is greyed, so with prime off a remaining delay tick still
    // brings the M3 values into the preview.
    prime.delay = Ticked(m_delayOnPrime);
    prime.rpmAtControl = Ticked(m_primeRPMAtControl);
    prime.timeAtControl = Ticked(m_primeTimeAtControl);
    prime.rpm = m_primeRPM.GetValue();
    prime.time = m_primeTime.GetValue();
    ExtruderCodeControls reverse;
    reverse.on = Ticked(m_reverse);
    reverse.delay = Ticked(m_delayOnReverse);
    reverse.rpmAtControl = Ticked(m_reverseRPMAtControl);
    reverse.timeAtControl = Ticked(m_reverseTimeAtControl);
    reverse.rpm = m_reverseRPM.GetValue();
    reverse.time = m_reverseTime.GetValue();
    m_m3Preview.SetLabelText(MaterialOnPreview(prime));
    m_m5Preview.SetLabelText(MaterialOffPreview(reverse));
}

BOOL QUORControllerPropPage::OnInitDialog()
{
    ControlParamsPropPage::OnInitDialog();
    // Must follow the base call, whose data exchange attaches the controls; MapToDlg then enables,
    // greys and labels them.
    MapToDlg();
    // In place before the captions are loaded, since their ids belong to the add-in's resources.
    ResourceSwitch resources;
    CString caption;
    caption.LoadString(IDS_M3_PREVIEW_CAPTION);
    m_m3Caption.SetLabelText(caption.GetString());
    caption.LoadString(IDS_M5_PREVIEW_CAPTION);
    m_m5Caption.SetLabelText(caption.GetString());
    return TRUE;
}

void QUORControllerPropPage::OnOK()
{
    // Stored before the framework's OK handling, so the parameters are up to date when the sheet
    // finishes.
    MapToParam();
    CPropertyPage::OnOK();
}

BOOL QUORControllerPropPage::PreTranslateMessage(MSG* message)
{
    // Enter acts as a store without closing: the key is reported as handled and does not reach the
    // sheet's default button.
    if (IsKeyDown(message, VK_RETURN))
    {
        MapToParam();
        return TRUE;
    }
    if (IsKeyDown(message, VK_ESCAPE))
        return TRUE;
    return ControlParamsPropPage::PreTranslateMessage(message);
}

// Controls that affect the enable rules or a preview lead to UpdateControls. Numbers do so on
// losing the focus, so the preview follows a finished entry and not each keystroke. Reverse on
// coast and the coast distance affect neither, hence the empty handler; MapToParam picks them up
// later.
BEGIN_MESSAGE_MAP(QUORControllerPropPage, ControlParamsPropPage)
ON_BN_CLICKED(kPrimeCheck, &QUORControllerPropPage::UpdateControls)
ON_BN_CLICKED(kDelayOnPrimeCheck, &QUORControllerPropPage::UpdateControls)
ON_BN_CLICKED(kCoastCheck, &QUORControllerPropPage::UpdateControls)
ON_BN_CLICKED(kReverseExtruderCheck, &QUORControllerPropPage::UpdateControls)
ON_BN_CLICKED(kDelayOnReverseCheck, &QUORControllerPropPage::UpdateControls)
ON_BN_CLICKED(kPrimeTimeAtControlCheck, &QUORControllerPropPage::UpdateControls)
ON_BN_CLICKED(kPrimeRPMAtControlCheck, &QUORControllerPropPage::UpdateControls)
ON_BN_CLICKED(kReverseTimeAtControlCheck, &QUORControllerPropPage::UpdateControls)
ON_BN_CLICKED(kReverseRPMAtControlCheck, &QUORControllerPropPage::UpdateControls)
ON_EN_KILLFOCUS(kPrimeTime, &QUORControllerPropPage::UpdateControls)
ON_EN_KILLFOCUS(kPrimeRPM, &QUORControllerPropPage::UpdateControls)
ON_EN_KILLFOCUS(kReverseTime, &QUORControllerPropPage::UpdateControls)
ON_EN_KILLFOCUS(kReverseRPM, &QUORControllerPropPage::UpdateControls)
ON_BN_CLICKED(kReverseOnCoastCheck, &QUORControllerPropPage::OnNothingToDo)
ON_EN_KILLFOCUS(kCoastDistance, &QUORControllerPropPage::OnNothingToDo)
END_MESSAGE_MAP()
