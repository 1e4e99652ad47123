#pragma once
// The distance-field build's statistics: the engine's storage and model figures in a read-only property grid,
// and a slice of the field as a picture that a click re-centres. It changes nothing of the build.
#include "Glorin/Grelm/ITivuUnknown.h"

#include "platform/ui/Bitmaps.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MCDialog.h"
#include "platform/ui/PropertyGrid.h"

#include <cstdint>
#include <string>
#include <vector>

class SDFEvaluatorDialog : public MCDialog
{
public:
    static constexpr UINT IDD = 18509;
    enum ControlId : int
    {
        IDC_HALF_SIZE = 1002,
        IDC_GRID = 1013,
        IDC_RENDER = 1016,
        IDC_RENDER_TIME = 1019,
        IDC_PICTURE = 1020,
        IDC_SLICE_HEIGHT = 1027,
        ID_HELP_COMMAND = 9,
    };

    // The parameters object stays the caller's.
    explicit SDFEvaluatorDialog(ITivuUnknown& parameters, CWnd* parent = nullptr);

    afx_msg void OnRender();
    // A click into the picture at the cursor.
    afx_msg void OnPictureClicked();
    afx_msg void OnHelpCommand();

    // "N/A" without points: a storage can use bytes before it holds one point.
    static std::wstring BytesPerPoint(std::size_t usedBytes, std::size_t pointCount);

    CMFCPropertyGridCtrl const& Grid() const { return m_grid; }
    UIStaticPicture const& Picture() const { return m_picture; }
    double sliceCentre[2] = {0.0, 0.0};
    double modelCentre[3] = {0.0, 0.0, 0.0};

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL PreTranslateMessage(MSG* message) override;

private:
    void FillValues();
    void Show(wchar_t const* name, std::wstring const& value);
    double FieldValue(int id) const;

    ITivuUnknown& m_parameters;
    CMFCPropertyGridCtrl m_grid;
    CButton m_render;
    UIStaticPicture m_picture;
    CEdit m_sliceHeight;
    CEdit m_halfSize;
    std::wstring m_renderTime;
    std::vector<std::uint32_t> m_pixels;

    DECLARE_MESSAGE_MAP()
};
