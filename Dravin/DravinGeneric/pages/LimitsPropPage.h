#pragma once
// The five-axis limits page: for the XZ, YZ and XY planes and for a cone, whether the tool vector is limited
// and the angle range, with a picture of the plane being edited.
#include "Baskel/Params/FiveAxisParams.h"
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UIPNGImage.h"

class DRAVINGENERIC_EXPORT LimitsPropPage : public CMFCPropertyPage
{
public:
    static constexpr UINT kTemplate = 18277;
    static constexpr int kXZCheck = 18537;
    static constexpr int kYZCheck = 18538;
    static constexpr int kXYCheck = 18539;
    static constexpr int kConeCheck = 18540;
    static constexpr int kXZMin = 18541;
    static constexpr int kXZMax = 18542;
    static constexpr int kYZMin = 18543;
    static constexpr int kYZMax = 18544;
    static constexpr int kXYMin = 18545;
    static constexpr int kXYMax = 18546;
    static constexpr int kConeMin = 18547;
    static constexpr int kConeMax = 18548;
    static constexpr int kStaticPicture = 18554;
    static constexpr int kLimitsPicture = 18317;

    // The parameters outlive the page.
    explicit LimitsPropPage(FiveAxisLimitsParams& params);
    ~LimitsPropPage() override = default;

    virtual void MapToDlg();
    virtual void MapToParam();
    // The picture of the first plane checked (XZ, YZ, XY), else the neutral one.
    void SetAxialLimitsImageCtrl();
    UINT ShownPicture() const { return m_shownPicture; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* message) override;

    afx_msg void OnBnClickedXZ();
    afx_msg void OnBnClickedYZ();
    afx_msg void OnBnClickedXY();
    afx_msg void OnBnClickedCone();
    afx_msg void OnEnSetfocusXZ();
    afx_msg void OnEnSetfocusYZ();
    afx_msg void OnEnSetfocusXY();
    afx_msg void OnEnKillfocusEdit();
    DECLARE_MESSAGE_MAP()

    // One limit: its check state and its two fields.
    struct Limit
    {
        int check = 0;
        MCReal minimum;
        MCReal maximum;
    };
    enum Plane
    {
        XZ,
        YZ,
        XY,
        Cone,
    };
    void PlaneClicked(Plane plane);
    void ShowLimitsPicture(UINT id);
    void EnableEdits(Plane plane);

    FiveAxisLimitsParams& m_params;
    Limit m_limits[4];
    UIPNGImage m_staticPicture;
    UIPNGImage m_limitsPicture;
    UINT m_shownPicture = 0;
};
