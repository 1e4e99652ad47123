#pragma once
// The axis control page: three-axis or five-axis output, chosen in a drop-down and stored in the three-axis
// parameters' "do3Axis". It hosts the three-axis dialog and a five-axis dialog in one place and shows the one
// chosen; the sheet's callback shows its limits page while five-axis output with limits is chosen.
#include "Baskel/Params/FiveAxisParams.h"
#include "Baskel/Params/ThreeAxisParams.h"
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/toolaxis/AxisLimitsHost.h"
#include "Dravin/DravinGeneric/toolaxis/FiveAxisDialog.h"
#include "Dravin/DravinGeneric/toolaxis/ThreeAxisDialog.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UICombobox.h"
#include "platform/ui/UIPNGImage.h"

#include <functional>
#include <memory>

class DRAVINGENERIC_EXPORT AxisControlPropPage : public CMFCPropertyPage, public AxisLimitsHost
{
public:
    static constexpr UINT kTemplate = 18271;
    static constexpr int kOutputFormat = 18540;
    static constexpr int kPicture = 18316;
    static constexpr int kDialogFrame = 18536;
    static constexpr int kSpineHidden = 32784;
    // The drop-down's item data.
    static constexpr int kThreeAxis = 3;
    static constexpr int kFiveAxis = 5;

    // The parameters outlive the page. The five-axis dialog is the one with inner and outer values when the
    // parameters keep both now; an empty callback shows and hides nothing.
    AxisControlPropPage(FiveAxisParams& fiveAxis, ThreeAxisParams& threeAxis,
                        std::function<void(bool)> callback);
    ~AxisControlPropPage() override;

    // Tells the sheet to show (true) or hide its limits page.
    void ToggleAxisLimitsPPageVisbility(bool show);
    // Kind 3 shows the three-axis dialog, any other the five-axis one.
    void ShowDialog(int kind);
    void MapToDlg();
    void MapToParam();

    std::function<void(bool)> const& LimitsCallback() const override { return m_callback; }
    FiveAxisDialog& FiveAxis() { return *m_fiveAxis; }
    ThreeAxisDialog& ThreeAxis() { return m_threeAxis; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* message) override;

    afx_msg void OnCbnSelchangeOutputFormat();
    DECLARE_MESSAGE_MAP()

    std::function<void(bool)> m_callback;
    FiveAxisParams& m_fiveAxisParams;
    ThreeAxisParams& m_threeAxisParams;
    ThreeAxisDialog m_threeAxis;
    std::unique_ptr<FiveAxisDialog> m_fiveAxis;
    UICombobox m_outputFormat;
    UIPNGImage m_picture;
};
