#pragma once
// The controller page of the large-format sheets: the operation library's travel speed, and how material
// feed starts (prime) and ends (coast, reverse) with a live preview of the M3 and M5 lines the post receives.
// Values reach the parameters on OK and Enter only; leaving the page just reads the controls.
#include "Dravin/DravinGeneric/pages/ControlParamsPropPage.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/UILabel.h"

class QUORControllerParams;

class QUORControllerPropPage : public ControlParamsPropPage
{
public:
    QUORControllerPropPage(QUORControllerParams& controller, BeadParams& bead);

    void MapToDlg() override;
    void MapToParam() override;
    // Reads the controls, applies the enable rules and refreshes the preview.
    void UpdateControls();
    void UpdateMCodePreview();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnNothingToDo() {}

    QUORControllerParams* m_quorController;
    int m_prime = 0;
    int m_delayOnPrime = 0;
    CButton m_delayOnPrimeButton;
    MCReal m_primeTime;
    MCReal m_primeRPM;
    int m_coast = 0;
    MCReal m_coastDistance;
    UILabel m_coastDistanceUnits;
    int m_reverse = 0;
    int m_reverseOnCoast = 0;
    CButton m_reverseOnCoastButton;
    int m_delayOnReverse = 0;
    CButton m_delayOnReverseButton;
    MCReal m_reverseTime;
    MCReal m_reverseRPM;
    CButton m_primeTimeAtControlButton;
    CButton m_primeRPMAtControlButton;
    CButton m_reverseTimeAtControlButton;
    CButton m_reverseRPMAtControlButton;
    int m_primeTimeAtControl = 0;
    int m_primeRPMAtControl = 0;
    int m_reverseTimeAtControl = 0;
    int m_reverseRPMAtControl = 0;
    UILabel m_m3Caption;
    UILabel m_m3Preview;
    UILabel m_m5Caption;
    UILabel m_m5Preview;

    DECLARE_MESSAGE_MAP()
};
