/*
 * Loads, shows and stores the toolpath settings of one slice operation on top of an inherited
 * page. MapToDlg fills the fields from the parameters and MapToParam writes them back; the latter
 * runs on OK, on Enter, when one of the three added edits loses the focus and when the fill order
 * is clicked. Two check boxes are kept in separate flags, which their click handlers flip and
 * MapToParam stores. Texts and pictures come from two resource modules, so the matching
 * ResourceSwitch must be alive while one is loaded.
 */
#include "Dravin/DravinQUOR/pages/QUORPlanarSliceToolpathPropPage.h"

#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/pages/ToolpathPropPage.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "Dravin/DravinQUOR/QUORResources.h"
#include "Dravin/DravinQUOR/SectionTooltips.h"
#include "Dravin/DravinQUOR/pages/PageKeys.h"
#include "Dravin/DravinQUOR/pages/QUORPlanarSlicePageIds.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/ui/CString.h"

#include <algorithm>

using namespace DravinQUOR;

namespace
{
using Ids = ToolpathPropPage;

void CheckIt(CButton& box, bool on)
{
    box.SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
}
} // namespace

IMPLEMENT_DYNAMIC(QUORPlanarSliceToolpathPropPage, QUORToolpathPropPage)

QUORPlanarSliceToolpathPropPage::QUORPlanarSliceToolpathPropPage(MCAMOp& op, QUORPlanarSliceEngineParams& params)
    : QUORToolpathPropPage(static_cast<int>(kPlanarSliceToolpathTemplate), op, params, &m_planarPlaneSection),
      m_engineParams(params), m_planarPlaneSection(op, params), m_minimumHeight(IsMetric() ? 6.35 : 0.25)
{
    // Replaces the text of this one rule, using the enumerator's value as the index; the texts of
    // the other rules stay as the base has them.
    m_ruleTexts[static_cast<int>(RetractRule::perSection)] = DravinGeneric::kRetractPerSectionText;
}

void QUORPlanarSliceToolpathPropPage::DoDataExchange(CDataExchange* exchange)
{
    QUORToolpathPropPage::DoDataExchange(exchange);
    DDX_ProcessEditReal(exchange, kOuterOffset, m_outerOffset);
    DDX_Control(exchange, kOuterOffsetUnits, m_outerOffsetUnits);
    DDX_ProcessEditReal(exchange, kInnerOffset, m_innerOffset);
    DDX_Control(exchange, kInnerOffsetUnits, m_innerOffsetUnits);
    DDX_Radio(exchange, kBoundaryFillOrderRadio, m_boundaryFillOrder);
    DDX_Control(exchange, kUnionForStockCheck, m_unionForStockCheck);
    DDX_Control(exchange, kIgnoreInnerContoursCheck, m_ignoreInnerContoursCheck);
    DDX_Radio(exchange, kDelayStockOffsetRadio, m_delayStockOffset);
    DDX_ProcessEditReal(exchange, kInitialZHeight, m_initialZHeight);
    DDX_Control(exchange, kInitialZHeightUnits, m_initialZHeightUnits);
    DDX_Control(exchange, kInformationButton, m_information);
    DDX_Control(exchange, kToolpathNote, m_note);
}

BOOL QUORPlanarSliceToolpathPropPage::OnInitDialog()
{
    QUORToolpathPropPage::OnInitDialog();
    // The approach length is not offered on this page. The template must still hold both controls,
    // because the inherited page uses their ids and the loop expects to find them.
    for (int id : {Ids::kApproachEdit, Ids::kApproachUnits})
    {
        CWnd* control = GetDlgItem(id);
        control->EnableWindow(FALSE);
        control->ShowWindow(SW_HIDE);
    }
    UpdateData(FALSE);
    // The flag keeps the tool tip control from being set up twice. If the setup fails it stays
    // false, the texts are skipped and PreTranslateMessage relays nothing.
    if (!m_toolTipsCreated)
        m_toolTipsCreated = SetUpSectionTooltips(m_toolTip, this, {});
    if (m_toolTipsCreated)
    {
        // LoadString below needs the add-in's resources, so the switch spans the whole loop.
        ResourceSwitch resources;
        struct Tip
        {
            int control;
            UINT text;
        };
        for (Tip tip : {Tip{kInitialZHeight, kInitialZHeightTip}, Tip{kIgnoreInnerContoursCheck, kIgnoreInnerContoursTip},
                        Tip{kUnionForStockCheck, kUnionForStockTip}, Tip{kInformationButton, kInformationTip}})
        {
            CString text;
            text.LoadString(tip.text);
            m_toolTip.AddTool(GetDlgItem(tip.control), text.GetString());
        }
    }
    MapToDlg();
    return TRUE;
}

void QUORPlanarSliceToolpathPropPage::MapToDlg()
{
    // Keeps the operation library's resources active for the base call and the rest of the method;
    // only the note's block below switches to the add-in's.
    DravinGeneric::ResourceSwitch library;
    QUORToolpathPropPage::MapToDlg();
    // Both offsets may be negative; the limits of 1e38 either way are practically none.
    DravinGeneric::SetUpRealField(m_outerOffset, m_engineParams.OuterOffset(), -1e38, 1e38);
    DravinGeneric::SetUpRealField(m_innerOffset, m_engineParams.InnerOffset(), -1e38, 1e38);
    // Any order other than boundaryFirst selects the second button, control 19734 + 1 = 19735.
    // MapToParam reverses this: index 0 gives boundaryFirst, anything else fillFirst.
    m_boundaryFillOrder = m_engineParams.BoundaryFillOrder() != BoundaryFillOrderType::boundaryFirst ? 1 : 0;
    DravinGeneric::SetLengthUnitsText(m_outerOffsetUnits);
    DravinGeneric::SetLengthUnitsText(m_innerOffsetUnits);
    DravinGeneric::PaintLabelBackgrounds(m_outerOffsetUnits,
                                         {&m_outerOffsetUnits, &m_innerOffsetUnits, &m_initialZHeightUnits, &m_note});
    m_delayStockOffset = m_engineParams.DelayStockOffset() ? 1 : 0;
    // The boxes are attached as controls only, so UpdateData does not carry their ticks. The flag
    // holds the state and CheckIt makes the box show it.
    m_unionForStock = m_engineParams.unionForStock;
    CheckIt(m_unionForStockCheck, m_unionForStock);
    m_ignoreInnerContours = m_engineParams.IgnoreInnerContours();
    CheckIt(m_ignoreInnerContoursCheck, m_ignoreInnerContours);
    // The lowest height was set at construction: 6.35 in metric and 0.25 otherwise, the same
    // quarter inch, as 0.25 x 25.4 = 6.35. The clearance uses it too.
    DravinGeneric::SetUpRealField(m_initialZHeight, m_engineParams.InitialZHeight(), m_minimumHeight, 1e38);
    DravinGeneric::SetLengthUnitsText(m_initialZHeightUnits);
    {
        // The block ends this switch right after the note is loaded, which brings the library's
        // resources back.
        ResourceSwitch resources;
        CString note;
        note.LoadString(kToolpathNoteText);
        m_note.SetLabelText(note.GetString());
    }
    UpdateData(FALSE);
}

void QUORPlanarSliceToolpathPropPage::MapClearanceControlsToDlg()
{
    double const clearance = m_engineParams.ClearanceHeight();
    // Clearance is set up first, because the approach field takes its upper limit from it.
    DravinGeneric::SetUpRealField(m_clearance, clearance, m_minimumHeight, 1e38);
    // The approach length is cut to the clearance height: with a clearance of 10, a stored 15 is
    // shown as 10, while a stored 5 stays 5.
    DravinGeneric::SetUpRealField(m_approach, std::min(clearance, m_engineParams.ApproachFeedLength()), 0.0,
                                  m_clearance.GetValue());
}

void QUORPlanarSliceToolpathPropPage::MapToParam()
{
    // Reads the edits and radio buttons before the base and the lines below use them.
    UpdateData(TRUE);
    QUORToolpathPropPage::MapToParam();
    m_engineParams.SetOuterOffset(m_outerOffset.GetValue());
    m_engineParams.SetInnerOffset(m_innerOffset.GetValue());
    m_engineParams.SetBoundaryFillOrder(m_boundaryFillOrder != 0 ? BoundaryFillOrderType::fillFirst
                                                                 : BoundaryFillOrderType::boundaryFirst);
    m_planarPlaneSection.MapToParams();
    m_engineParams.SetInitialZHeight(m_initialZHeight.GetValue());
    // Taken from the flags and not from the boxes, so a flag must change with every click on its
    // box.
    m_engineParams.unionForStock = m_unionForStock;
    m_engineParams.SetIgnoreInnerContours(m_ignoreInnerContours);
    m_engineParams.SetDelayStockOffset(m_delayStockOffset == 1);
}

// Stores a fixed rule whatever a retract control may show.
void QUORPlanarSliceToolpathPropPage::SetRetractParam()
{
    m_params->retractRule = RetractRule::perRapid;
}

// Deliberately empty: with the rule fixed in SetRetractParam, there is no choice to load into a
// control.
void QUORPlanarSliceToolpathPropPage::SetRetractControl() {}

void QUORPlanarSliceToolpathPropPage::OnOK()
{
    MapToParam();
    // Goes straight to CPropertyPage, passing over the OnOK of the pages in between; the storing
    // is already done by MapToParam.
    CPropertyPage::OnOK();
}

BOOL QUORPlanarSliceToolpathPropPage::PreTranslateMessage(MSG* message)
{
    bool const enter = IsKeyDown(message, VK_RETURN);
    if (enter || IsKeyDown(message, VK_ESCAPE))
    {
        // The base, which gets the other messages, is not reached for these two keys, so the tool
        // tip is given them here.
        if (m_toolTipsCreated)
            m_toolTip.RelayEvent(message);
        if (enter)
            MapToParam();
        // Both keys end here, so neither Enter nor Escape closes the sheet. Escape also leaves the
        // parameters unchanged.
        return TRUE;
    }
    return QUORToolpathPropPage::PreTranslateMessage(message);
}

// Stores the whole page, not just the edit that was left.
void QUORPlanarSliceToolpathPropPage::OnEnKillFocusSliceEd()
{
    MapToParam();
}

void QUORPlanarSliceToolpathPropPage::OnEnSetFocusOuterOffsetEd()
{
    ResourceSwitch resources;
    m_picture.SetImage(kOuterOffsetPicture);
}

void QUORPlanarSliceToolpathPropPage::OnEnSetFocusInnerOffsetEd()
{
    ResourceSwitch resources;
    m_picture.SetImage(kInnerOffsetPicture);
}

void QUORPlanarSliceToolpathPropPage::OnEnSetFocusInitialZHeightEd()
{
    // Uses the inherited neutral picture through the base's helper, so it needs no switch to the
    // add-in's resources, unlike the two offset pictures.
    ShowPicture(Ids::kNeutralPicture);
}

// The delay-stock-offset choices and the information button have no picture of their own.
void QUORPlanarSliceToolpathPropPage::OnBnSetFocusDefaultPicture()
{
    ShowPicture(Ids::kNeutralPicture);
}

// Stores the choice at once. The delay-stock-offset buttons have no click handler, so their choice
// waits for the next MapToParam.
void QUORPlanarSliceToolpathPropPage::OnBnClickedBoundaryFillOrderRb()
{
    MapToParam();
}

void QUORPlanarSliceToolpathPropPage::OnBnClickedUnionForStockCb()
{
    // The flag is flipped first and the box then set from it, so the two cannot drift apart. The
    // parameters get the new state with the next MapToParam.
    m_unionForStock = !m_unionForStock;
    CheckIt(m_unionForStockCheck, m_unionForStock);
}

void QUORPlanarSliceToolpathPropPage::OnBnClickedIgnoreInnerContoursCb()
{
    m_ignoreInnerContours = !m_ignoreInnerContours;
    CheckIt(m_ignoreInnerContoursCheck, m_ignoreInnerContours);
}

void QUORPlanarSliceToolpathPropPage::OnBnClickedInformationBtn()
{
    ResourceSwitch resources;
    // The text is passed as an id together with the add-in's resource handle, from which it is to
    // be loaded.
    post_warning(static_cast<int>(kInformationText), ResourceHandle(), this, false);
}

// Each radio button reports under its own id, hence the entries with + 1. Windows sends the
// set-focus notice of a button only if the button has the BS_NOTIFY style, so the template must
// give it to these three.
BEGIN_MESSAGE_MAP(QUORPlanarSliceToolpathPropPage, QUORToolpathPropPage)
ON_EN_KILLFOCUS(kOuterOffset, &QUORPlanarSliceToolpathPropPage::OnEnKillFocusSliceEd)
ON_EN_KILLFOCUS(kInnerOffset, &QUORPlanarSliceToolpathPropPage::OnEnKillFocusSliceEd)
ON_EN_KILLFOCUS(kInitialZHeight, &QUORPlanarSliceToolpathPropPage::OnEnKillFocusSliceEd)
ON_EN_SETFOCUS(kOuterOffset, &QUORPlanarSliceToolpathPropPage::OnEnSetFocusOuterOffsetEd)
ON_EN_SETFOCUS(kInnerOffset, &QUORPlanarSliceToolpathPropPage::OnEnSetFocusInnerOffsetEd)
ON_EN_SETFOCUS(kInitialZHeight, &QUORPlanarSliceToolpathPropPage::OnEnSetFocusInitialZHeightEd)
ON_BN_CLICKED(kBoundaryFillOrderRadio, &QUORPlanarSliceToolpathPropPage::OnBnClickedBoundaryFillOrderRb)
ON_BN_CLICKED(kBoundaryFillOrderRadio + 1, &QUORPlanarSliceToolpathPropPage::OnBnClickedBoundaryFillOrderRb)
ON_BN_CLICKED(kUnionForStockCheck, &QUORPlanarSliceToolpathPropPage::OnBnClickedUnionForStockCb)
ON_BN_CLICKED(kIgnoreInnerContoursCheck, &QUORPlanarSliceToolpathPropPage::OnBnClickedIgnoreInnerContoursCb)
ON_BN_CLICKED(kInformationButton, &QUORPlanarSliceToolpathPropPage::OnBnClickedInformationBtn)
ON_BN_SETFOCUS(kDelayStockOffsetRadio, &QUORPlanarSliceToolpathPropPage::OnBnSetFocusDefaultPicture)
ON_BN_SETFOCUS(kDelayStockOffsetRadio + 1, &QUORPlanarSliceToolpathPropPage::OnBnSetFocusDefaultPicture)
ON_BN_SETFOCUS(kInformationButton, &QUORPlanarSliceToolpathPropPage::OnBnSetFocusDefaultPicture)
END_MESSAGE_MAP()
