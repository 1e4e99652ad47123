#pragma once
// Whether the voids left between the passes of a layer are detected and filled, how long a void (and a long
// narrow one) must be, the overlap of the void passes and of their extensions and the shortest pass. Beside
// the overlaps it shows them as distances, and, where the template has it, the width left between two
// overlapping passes. The overlap, extension overlap and pass length fields are optional on the template: a
// field the template lacks keeps the value mapped into it and writes that back.
#include "Dravin/DravinGeneric/sections/PPSection.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/UILabel.h"

class VoidToolpathParams;

class DRAVINGENERIC_EXPORT VoidPPSection : public PPSection
{
public:
    explicit VoidPPSection(VoidToolpathParams& params);

    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    void MapToDialog() override;
    void MapToParams() override;

    // The page has stored the check boxes.
    virtual void OnBnClickedDetectVoidsCb();
    void OnBnClickedDetectLongnarrowCb();
    // The page has stored the fields: the distances from the fields (the overlap distance from the
    // parameters' overlap, until MapToParams).
    void OnEnKillFocusOverlapEd();
    void OnEnSetFocusMinMajorAxisLength();
    void OnEnSetFocusMinLongNarrowAxis();
    void OnEnSetFocusMinVoidWidth();
    void OnEnKillFocusMinMajorAxisLengthEd() {}
    void OnEnKillFocusMinLongNarrowAxisLengthEd() {}

protected:
    std::wstring UnitWord() const;
    void ShowRemainingWidth(std::wstring const& unit);
    void ShowSectionImage(UINT pictureId);
    static void EnableIfPresent(CWnd& control, bool enable);

    VoidToolpathParams* m_params;
    CButton m_longNarrowCheck;
    int32_t m_longNarrow = 0;
    int32_t m_detectVoids = 0;
    MCReal m_minVoidLength;
    MCReal m_minLongNarrowLength;
    MCReal m_overlap;
    MCReal m_extensionOverlap;
    MCReal m_minPassLength;
    UILabel m_passLengthLabel;
    UILabel m_passLengthUnits;
    UILabel m_voidLengthUnits;
    UILabel m_longNarrowUnits;
    UILabel m_overlapText;
    UILabel m_extensionOverlapText;
    UILabel m_remainingWidth;
};
