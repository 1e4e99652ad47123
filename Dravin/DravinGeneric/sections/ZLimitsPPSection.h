#pragma once
// Slices between a lower and an upper Z (or, on the radial page, an inner and an outer radius), or the
// whole part. A warning picture shows while the upper limit lies below the lower one; the limits are then
// not stored.
#include "Dravin/DravinGeneric/sections/PPSection.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPNGImage.h"

class MCAMOp;
class SlicerParams;

class DRAVINGENERIC_EXPORT ZLimitsPPSection : public PPSection
{
public:
    ZLimitsPPSection(CWnd* parent, MCAMOp& op, SlicerParams& params);

    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    void MapToDialog() override;
    // Stores the flags and, when the upper limit is not below the lower one, both limits.
    void MapToParams() override;
    // Shows or hides the warning; whether the limits may be stored.
    bool ValidateZLimits();

    void OnBnClickedSliceFullPartCb();
    void OnBnClickedSliceFullPartCbRadial();
    void OnBnClickedSliceRelativeToPartOriginCb();
    void OnEnSetFocusUpperZEd();
    void OnEnSetFocusLowerZEd();
    void OnEnKillFocusZEd();

    // Set by a page that offers the relative-to-part-origin check box, before its window exists.
    bool m_relativeOriginOption = false;

protected:
    void ToggleWholePart(UINT pictureWhenSet, UINT pictureWhenCleared);
    void EnableLimitFields(bool enable);

    CWnd* m_parent;
    MCAMOp* m_op;
    SlicerParams* m_params;
    MCReal m_upper;
    UILabel m_upperUnits;
    MCReal m_lower;
    UILabel m_lowerUnits;
    bool m_sliceWholePart;
    CButton m_sliceWholePartCheck;
    bool m_relativeToPartOrigin;
    CButton m_relativeToPartOriginCheck;
    UIPNGImage m_warning;
};
