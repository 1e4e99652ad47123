#pragma once
// The child dialog that edits the fixed tool vector of three-axis work: from a host plane, from a picked
// line or arc, or typed as a vector or as rotation angles (A about X or B about Y, then C about Z).
#include "Baskel/Params/ThreeAxisParams.h"
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/host/sdk/PlanesComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/UIButtons.h"
#include "platform/ui/UICombobox.h"
#include "platform/ui/UIPNGImage.h"

#include <unordered_map>

class DRAVINGENERIC_EXPORT ThreeAxisDialog : public CDialog
{
public:
    // Both outlive the dialog; the picture is the hosting page's.
    ThreeAxisDialog(ThreeAxisParams& params, UIPNGImage& picture);

    // The controls into the params.
    void MapToParam();
    void MoveToForeground();
    void MoveToBackground();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override;

    void InitSelectionMethodDD();
    void SetSelectPlanesDD();
    void MapToDlg();
    void EnableDisableControls(bool planeMode, bool useB);
    void UpdateControls(bool fromVector);
    void UpdateToolVectorFromRotAngles();
    void UpdateRotAnglesFromToolVector();
    void SetToolVectorFromPlane();

    afx_msg void OnCbnSelchangeSelectionMethod();
    afx_msg void OnCbnSelchangePlanes();
    afx_msg void OnBnClickedRotationAxis();
    afx_msg void OnEnKillfocusAngle();
    afx_msg void OnEnKillfocusVector();
    afx_msg void OnBnClickedGeometrySelectionPb();

    DECLARE_MESSAGE_MAP()

private:
    void ShowAxisPicture();
    // The method of the selected row of the method combo; the current method when none is selected.
    int SelectedMethod() const;

    ThreeAxisParams* m_params;
    std::unordered_map<int, unsigned> m_methodNames;
    UICombobox m_methodCombo;
    int m_method = 1;
    int m_rotationAxis = 0;
    MCReal m_angleA;
    MCReal m_angleB;
    MCReal m_angleC;
    MCReal m_vectorX;
    MCReal m_vectorY;
    MCReal m_vectorZ;
    PlanesComboBox m_planes{PlanesComboBox::PlanesComboBoxPrm{}};
    UIButton m_geometryButton;
    UIPNGImage* m_picture;
};
