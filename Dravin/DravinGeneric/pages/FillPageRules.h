/*
 * Implements the shared behaviour as static functions over a page type, with all state kept in the
 * page. A session starts with InitKeyTable, then FinishInitDialog builds the key list, fills the
 * drop-down and loads the fields; from then on the handlers flip members, refresh the enabling and
 * store through MapToParam. A style exists in two forms, the key of a drop-down entry and the
 * refined style made from that key and two flags. The spiral is no style at all but one more
 * entry, recognised by its index. Many steps go through the page's own methods, so a page can put
 * its variant in between.
 */
#pragma once
// The rules the two fill pages share: the drop-down's keys and the styles they store, the consistency of the
// overlap fields, the enabling of the controls and the mapping of the fill and spiral parameters. The pages
// hold the same members under the same names and befriend FillPageRules; only their sources include this.
#include "Baskel/Strategies/Fill/FillToolpathParams.h"
#include "Baskel/Strategies/SpiralToolpathParams.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "platform/ui/CString.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/UILabel.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace DravinGeneric
{
namespace FillIds
{
// The number serves twice: as the id of the fill check box and as the picture
// SetFillStylePageElements shows while fill is off. Controls and images are looked up separately,
// so the two do not clash.
inline constexpr int kFillOn = 18024;
inline constexpr int kStyleCombo = 18287;
// The ids from here to kMinFillLength must stay consecutive: switching fill off disables them in
// one loop over the range 18288 to 18298. An unrelated control given a number in that range would
// be disabled too.
inline constexpr int kStyleButton = 18288;
inline constexpr int kLinkWithRapids = 18289;
inline constexpr int kUseRegions = 18290;
inline constexpr int kOverlap = 18291;
inline constexpr int kSpacing = 18292;
inline constexpr int kMaxOverlap = 18293;
inline constexpr int kEndOverlap = 18294;
inline constexpr int kSideOverlap = 18295;
inline constexpr int kAngle = 18296;
inline constexpr int kDeltaAngle = 18297;
inline constexpr int kMinFillLength = 18298;
inline constexpr int kOverlapWarning = 18242;
inline constexpr int kOverlapText = 18373;
inline constexpr int kMaxOverlapText = 18387;
inline constexpr int kEndOverlapText = 18388;
inline constexpr int kSideOverlapText = 18389;
inline constexpr int kUnits = 18392;
inline constexpr int kUnitsSecond = 18147;
inline constexpr int kPicture = 18316;
inline constexpr int kInsideOut = 18273;
inline constexpr int kSameDirection = 32776;
inline constexpr int kDirectionFirst = 32777;
inline constexpr int kDirectionSecond = 32778;
inline constexpr int kLeadIn = 18276;
inline constexpr int kLeadOut = 18277;

inline constexpr UINT kSpiralString = 15;
inline constexpr UINT kWarningPicture = 18138;
} // namespace FillIds

// The caps of the overlap and the maximum overlap (percent): lower for the region styles.
struct FillOverlapCaps
{
    double overlap;
    double maximum;
};

// Takes an int, not a FillStyle, because callers also pass refined keys, which can be -1 when
// nothing is selected.
inline bool IsRegionFillStyle(int style)
{
    return style == static_cast<int>(FillStyle::RapidZZRegions) ||
           style == static_cast<int>(FillStyle::VariableBeadZZRegions);
}

// Each pair leaves a full point between the two caps. An overlap at its cap thus still has room
// for a larger maximum, which the corrections of 0.1 and 1.0 further down rely on.
inline FillOverlapCaps CapsOfFillStyle(FillStyle style)
{
    return IsRegionFillStyle(static_cast<int>(style)) ? FillOverlapCaps{50.0, 51.0} : FillOverlapCaps{98.0, 99.0};
}

// The drop-down key and the two check boxes make the style: key 2 is RapidZZ with rapids linking, else
// FeedZZ; key 3 is RapidZZRegions with regions, else LocalZZ; every other key stands for itself.
inline int RefineFillKey(int key, bool linkWithRapids, bool useRegions)
{
    // Example: key 2 with rapids linking gives style 0, and without it the key comes back as 2.
    // SetFillStyle undoes this when it looks for the entry of a stored style, so a change here
    // needs its counterpart there.
    if (key == 2)
        return linkWithRapids ? 0 : 2;
    if (key == 3)
        return useRegions ? 4 : 3;
    return key;
}

// The style a key stores, none for a key that stores nothing. Keys 5 and 6 come only from derived pages;
// `keyFiveStores` is false where the page does not store LocalConstOvlp.
inline std::optional<FillStyle> StoredFillStyle(int key, bool linkWithRapids, bool useRegions, bool keyFiveStores)
{
    switch (key)
    {
    case 1:
    case 2:
    case 3:
    case 6:
    case 7:
        return static_cast<FillStyle>(RefineFillKey(key, linkWithRapids, useRegions));
    case 5:
        return keyFiveStores ? std::optional<FillStyle>(FillStyle::LocalConstOvlp) : std::nullopt;
    // Keys 0 and 4 end here as well. Those styles are reached only by refining keys 2 and 3, so as
    // raw keys they store nothing.
    default:
        return std::nullopt;
    }
}

// The help picture of a refined style; 0 for none.
inline UINT PictureOfFillStyle(int style)
{
    switch (style)
    {
    case 0:
        return 18142;
    case 1:
        return 18141;
    case 2:
        return 18144;
    case 3:
        return 18145;
    case 4:
    case 6:
        return 18143;
    case 5:
        return 18267;
    case 7:
        return 18122;
    default:
        return 0;
    }
}

// Enables the page's control when its template has it.
inline void EnableFillControl(CWnd& page, int id, bool enable)
{
    // A missing control gives a null handle and is skipped, so the id lists further down can be
    // used with templates that lack some of the controls.
    if (HWND control = ::GetDlgItem(page.m_hWnd, id))
        ::EnableWindow(control, enable ? TRUE : FALSE);
}

// The field's value and bounds, keeping the host's option word of every section field.
inline void InitFillField(MCReal& field, double value, double lower, double upper)
{
    SetUpRealField(field, value, lower, upper);
}

inline int CheckOf(bool on)
{
    return on ? BST_CHECKED : BST_UNCHECKED;
}

// The functions reach into the page's non-public members, which is why a page has to befriend this
// template. Calls written as page.X() run the page's own version, which may add to the rule of the
// same name here.
template <class Page> struct FillPageRules
{
    static bool SpiralChosen(Page const& page)
    {
        // The spiral is told apart by position, because its entry carries no key. The index and
        // window tests make the answer false while the drop-down is unbound or not yet filled.
        return page.m_spiralIndex >= 0 && page.m_fillStyleCombo.m_hWnd &&
               page.m_fillStyleCombo.GetCurSel() == page.m_spiralIndex;
    }

    // The key table's initial states: use-regions for the region styles, link-with-rapids for RapidZZ.
    static void InitKeyTable(Page& page)
    {
        // Each pair is a key and the string resource of its text. Styles 0 and 4 have no entry, as
        // they are shown under keys 2 and 3. The flags below are only ever raised here, not
        // cleared.
        page.m_keyTable = {{3, 62}, {2, 59}, {7, 235}, {1, 61}};
        int const style = static_cast<int>(page.m_fillParams.Style());
        if (IsRegionFillStyle(style))
            page.m_useRegions = true;
        if (style == 0)
            page.m_linkWithRapids = true;
    }

    static void MakeKeyList(Page& page)
    {
        // The list takes the table's iteration order, and that becomes the order of the drop-down.
        // Entries a page adds to the table must be in before this runs.
        page.m_keys.clear();
        for (auto const& entry : page.m_keyTable)
            page.m_keys.push_back(entry.first);
    }

    // Fills the drop-down and selects the stored style's entry (entry 0 when none matches) or the spiral's;
    // answers the spiral entry's index.
    static int SetFillStyle(Page& page)
    {
        // Stays in scope for the whole function, since the strings are loaded one by one in the
        // loop and once more for the spiral. The function only adds entries, so it expects an
        // empty drop-down.
        ResourceSwitch library;
        int const stored = static_cast<int>(page.m_fillParams.Style());
        int wanted = stored;
        page.m_linkWithRapids = stored == 0;
        // Turns a stored style back into the key that is listed: style 0 appears under key 2 and
        // style 4 under key 3. Without this neither would be found and entry 0 would be selected
        // instead.
        if (stored == 0)
            wanted = 2;
        else if (stored == 4)
            wanted = 3;
        UICombobox& combo = page.m_fillStyleCombo;
        int selection = 0;
        int last = -1;
        for (int key : page.m_keys)
        {
            auto const found = page.m_keyTable.find(key);
            CString text;
            if (found != page.m_keyTable.end())
                text.LoadString(found->second);
            combo.AddString(text.GetString());
            last = combo.FindString(-1, text.GetString());
            combo.SetItemData(last, static_cast<DWORD_PTR>(key));
            if (key == wanted)
                selection = last;
        }
        // The spiral goes in after the last key: with keys at 0 to 3 it gets index 4, and with no
        // keys at all it gets 0. This holds only while the drop-down keeps the order of insertion.
        int const spiralIndex = last + 1;
        CString spiralText;
        spiralText.LoadString(FillIds::kSpiralString);
        combo.AddString(spiralText.GetString());
        // Selecting from code sends no change notification, so the enabling is not updated by this
        // line; the mapping that follows at start-up has to do it.
        combo.SetCurSel(page.m_spiralParams.DoToolpath() ? spiralIndex : selection);
        page.m_unitsSecond.EnableWindow(TRUE);
        page.m_spiralIndex = spiralIndex;
        return spiralIndex;
    }

    static void MapFillStyleToParam(Page& page, bool keyFiveStores)
    {
        // With the spiral chosen only its switch is set. The fill style keeps its last value, so
        // it is still there when the user leaves the spiral.
        if (SpiralChosen(page))
        {
            page.m_spiralParams.SetDoToolpath(true);
            return;
        }
        page.m_spiralParams.SetDoToolpath(false);
        int const selection = page.m_fillStyleCombo.GetCurSel();
        // No selection gives -1, and the stored style is then left alone. The same happens below
        // for a key that StoredFillStyle answers with nothing.
        if (selection < 0)
            return;
        int const key = static_cast<int>(page.m_fillStyleCombo.GetItemData(selection));
        if (auto style = StoredFillStyle(key, page.m_linkWithRapids, page.m_useRegions, keyFiveStores))
            page.m_fillParams.SetStyle(*style);
    }

    static bool BoundaryOverlapParamsAreOK(Page const& page)
    {
        return !(page.m_sideOverlap.GetValue() > page.m_endOverlap.GetValue());
    }

    // Brings the overlap parameters within their caps and in order, and sets the fields from them.
    static void InitAllOverlapEditControls(Page& page)
    {
        FillToolpathParams& fill = page.m_fillParams;
        bool const spiral = SpiralChosen(page);
        FillOverlapCaps const caps = CapsOfFillStyle(fill.Style());
        if (spiral)
            InitFillField(page.m_endOverlap, fill.BoundarySideOverlapPercent(), 0.0, 99.0);
        // Caps come first and order second. With both values at 98, the maximum becomes 98.1,
        // still under its cap of 99; for region styles 50 becomes 50.1 under 51. Ordering before
        // capping could leave the two equal again.
        if (fill.OverlapPercent() > caps.overlap)
            fill.SetOverlapPercent(caps.overlap, false);
        if (fill.MaxOverlapPercent() > caps.maximum)
            fill.SetMaxOverlapPercent(caps.maximum, false);
        if (!(fill.OverlapPercent() < fill.MaxOverlapPercent()))
            fill.SetMaxOverlapPercent(fill.OverlapPercent() + 0.1, false);
        // Each field is bounded by the other so that they cannot cross. With an overlap of 30 and
        // a maximum of 40 under the ordinary caps, the overlap accepts 0 to 39.9 and the maximum
        // 30.1 to 99.
        InitFillField(page.m_overlap, fill.OverlapPercent(), 0.0, fill.MaxOverlapPercent() - 0.1);
        InitFillField(page.m_maxOverlap, fill.MaxOverlapPercent(), fill.OverlapPercent() + 0.1, caps.maximum);
        // The side overlap gives way, never the end overlap. For the spiral MapToParam stores the
        // same value in both, so nothing is lost here.
        if (fill.BoundarySideOverlapPercent() > fill.BoundaryEndOverlapPercent())
            fill.SetBoundarySideOverlapPercent(fill.BoundaryEndOverlapPercent(), false);
        double const side = fill.BoundarySideOverlapPercent();
        double const end = fill.BoundaryEndOverlapPercent();
        // Normally the end overlap limits the side overlap. For the spiral the end edit is
        // disabled, so the side overlap may go up to 99 on its own.
        InitFillField(page.m_sideOverlap, side, 0.0, spiral ? 99.0 : end);
        InitFillField(page.m_endOverlap, end, side, 99.0);
    }

    static void SetHelpPicture(Page& page, UINT id)
    {
        if (!page.m_picture.m_hWnd)
            return;
        ResourceSwitch library;
        page.m_picture.SetImage(id);
    }

    static void ShowOverlapWarning(Page& page, bool show)
    {
        if (page.m_overlapWarning.m_hWnd)
            page.m_overlapWarning.ShowWindow(show ? SW_SHOW : SW_HIDE);
    }

    static void SetFillStylePageElements(Page& page)
    {
        using namespace FillIds;
        if (page.m_useRegionsCb.m_hWnd)
            page.m_useRegionsCb.ShowWindow(SW_HIDE);
        if (page.m_fillOnCb.GetCheck() != BST_CHECKED)
        {
            // The drop-down lies just outside the id range of the loop below, so it is disabled
            // separately. The fill check box stays enabled, since it is the only way back.
            page.m_fillStyleCombo.EnableWindow(FALSE);
            for (int id = kStyleButton; id <= kMinFillLength; ++id)
                EnableFillControl(page, id, false);
            for (int id : {kInsideOut, kSameDirection, kDirectionFirst, kDirectionSecond})
                EnableFillControl(page, id, false);
            page.EnableDisablePPSections(false);
            SetHelpPicture(page, kFillOn);
            return;
        }
        // The sections are switched on as a whole before the single controls are set, so that the
        // style-dependent choices below have the last word.
        page.EnableDisablePPSections(true);
        page.m_fillStyleCombo.EnableWindow(TRUE);
        if (SpiralChosen(page))
        {
            page.m_spiralParams.SetDoToolpath(true);
            // The end overlap is among the controls disabled next, because MapToParam copies the
            // side overlap into it for the spiral. The direction buttons depend on the
            // same-direction box, so that member must be current before this function runs.
            for (int id : {kSideOverlap, kOverlap, kMaxOverlap, kInsideOut, kSameDirection})
                EnableFillControl(page, id, true);
            for (int id : {kSpacing, kStyleButton, kLinkWithRapids, kUseRegions, kEndOverlap, kAngle, kDeltaAngle,
                           kMinFillLength})
                EnableFillControl(page, id, false);
            bool const radios = page.m_sameDirection == BST_CHECKED;
            EnableFillControl(page, kDirectionFirst, radios);
            EnableFillControl(page, kDirectionSecond, radios);
            SetHelpPicture(page, 18216);
            return;
        }
        page.m_spiralParams.SetDoToolpath(false);
        int const selection = page.m_fillStyleCombo.GetCurSel();
        // Without a selection the key is -1 and passes through RefineFillKey unchanged. It matches
        // no special style below, so the ordinary controls are enabled and the picture stays as it
        // was.
        int const key = selection < 0 ? -1 : static_cast<int>(page.m_fillStyleCombo.GetItemData(selection));
        int const style = RefineFillKey(key, page.m_linkWithRapids, page.m_useRegions);
        for (int id : {kEndOverlap, kAngle, kDeltaAngle, kMinFillLength, kMaxOverlap})
            EnableFillControl(page, id, true);
        for (int id : {kSideOverlap, kInsideOut, kSameDirection, kDirectionFirst, kDirectionSecond})
            EnableFillControl(page, id, false);
        // Hidden on every refresh; MapToParam decides afresh whether the warning is due.
        ShowOverlapWarning(page, false);
        // Style 7 is set by a spacing and the others by an overlap, so exactly one of these two
        // edits is enabled.
        EnableFillControl(page, kSpacing, style == 7);
        EnableFillControl(page, kOverlap, style != 7);
        EnableFillControl(page, kLinkWithRapids, style == 0 || style == 2);
        EnableFillControl(page, kUseRegions, style == 3 || style == 4);
        EnableFillControl(page, kStyleButton, style != 1);
        bool const region = IsRegionFillStyle(style);
        if (region)
        {
            // Style 6 comes from a key of its own, not from key 3 with the flag, so the flag is
            // brought into line here.
            if (style == 6)
                page.m_useRegions = true;
            page.m_useRegionsCb.SetCheck(BST_CHECKED);
        }
        else if (PictureOfFillStyle(style) != 0)
        {
            page.m_useRegions = false;
            page.m_useRegionsCb.SetCheck(BST_UNCHECKED);
        }
        if (UINT picture = PictureOfFillStyle(style))
            SetHelpPicture(page, picture);
        // Pulls the fields under the region caps at once. A maximum of 80 with an overlap of 60
        // becomes 51 and 50.9, and UpdateData(FALSE) shows it. The maximum goes first because the
        // overlap's limit is derived from it.
        if (region)
        {
            MCReal& maximum = page.m_maxOverlap;
            maximum.SetRange(maximum.GetLower(), 51.0);
            maximum.SetValue(std::min(maximum.GetValue(), 51.0));
            MCReal& overlap = page.m_overlap;
            double const upper = maximum.GetValue() - 0.1;
            overlap.SetRange(overlap.GetLower(), upper);
            overlap.SetValue(std::min(overlap.GetValue(), upper));
            page.UpdateData(FALSE);
        }
        else
        {
            // Widens the range only; the value is not raised again, so after leaving a region
            // style the maximum stays where it was lowered to.
            page.m_maxOverlap.SetRange(page.m_maxOverlap.GetLower(), 99.0);
        }
    }

    // The steps after the fill switch: overlaps, spacing, ranges, the spiral's boxes, the enabling, the
    // overlap texts and the loading of the controls.
    static void MapToDlgAfterFillSwitch(Page& page)
    {
        FillToolpathParams& fill = page.m_fillParams;
        page.InitAllOverlapEditControls();
        double const bead = fill.BeadWidth();
        // A spacing below the bead width is replaced by twice the bead: with a bead of 6, a
        // spacing of 4 becomes 12, while 6 is kept. This runs before the field is set up, whose
        // lower bound is the bead width.
        if (fill.GetSparseFillSpacing() < bead)
            fill.SetSparseFillSpacing(2.0 * bead);
        InitFillField(page.m_spacing, fill.GetSparseFillSpacing(), bead, 1e38);
        InitFillField(page.m_angle, fill.Angle(), 0.0, 360.0);
        InitFillField(page.m_deltaAngle, fill.DeltaAngle(), 0.0, 180.0);
        InitFillField(page.m_minFillLength, fill.MinFillLength(), 0.001, 1e38);
        // The two boxes are loaded before SetFillStylePageElements because that function reads
        // m_sameDirection to enable the direction buttons. The overlap texts wait until after it,
        // as it may still lower the overlaps.
        page.m_sameDirection = CheckOf(page.m_spiralParams.makePassesSameDirection);
        page.m_insideOut = CheckOf(page.m_spiralParams.makePassesInsideOut);
        page.SetFillStylePageElements();
        page.SetSpiralDirectionControl();
        SetOverlapTexts(page);
        page.UpdateData(FALSE);
    }

    static void SetOverlapTexts(Page& page)
    {
        double const bead = page.m_fillParams.BeadWidth();
        auto show = [&](UILabel& label, MCReal const& field)
        {
            // Skips labels without a window. The field holds a percentage and the text takes a
            // fraction, so 40 is passed as 0.4.
            if (label.m_hWnd)
                label.SetLabelText(page.MakeOverlapText(bead, field.GetValue() / 100.0).GetString());
        };
        show(page.m_overlapText, page.m_overlap);
        show(page.m_maxOverlapText, page.m_maxOverlap);
        show(page.m_endOverlapText, page.m_endOverlap);
        show(page.m_sideOverlapText, page.m_sideOverlap);
    }

    static void MapToParam(Page& page)
    {
        FillToolpathParams& fill = page.m_fillParams;
        page.UpdateData(TRUE);
        fill.SetDoToolpath(page.m_fillOnCb.GetCheck() == BST_CHECKED);
        // These caps belong to the style stored so far; the new choice is stored only further
        // down. The call to InitAllOverlapEditControls at the end applies the caps of the new
        // style, so it must stay last.
        FillOverlapCaps const caps = CapsOfFillStyle(fill.Style());
        page.m_overlap.SetValue(std::min(page.m_overlap.GetValue(), caps.overlap));
        page.m_maxOverlap.SetValue(std::min(page.m_maxOverlap.GetValue(), caps.maximum));
        // An overlap above the maximum pushes the maximum up by a point: 98 against 40 stores 98
        // and 99, which still fits the cap. Equal values pass here and are parted by 0.1 in the
        // final correction.
        if (page.m_overlap.GetValue() > page.m_maxOverlap.GetValue())
            page.m_maxOverlap.SetValue(page.m_overlap.GetValue() + 1.0);
        fill.SetOverlapPercent(page.m_overlap.GetValue(), false);
        fill.SetSparseFillSpacing(page.m_spacing.GetValue());
        fill.SetMaxOverlapPercent(page.m_maxOverlap.GetValue(), false);
        page.m_spiralParams.makePassesSameDirection = page.m_sameDirection == BST_CHECKED;
        page.m_spiralParams.makePassesInsideOut = page.m_insideOut == BST_CHECKED;
        page.MapFillStyleToParam();
        page.SetSpiralDirectionParam();
        bool const spiral = SpiralChosen(page);
        double const side = page.m_sideOverlap.GetValue();
        // For the spiral the end overlap follows the side overlap, the only one of the two the
        // user can edit. Storing the disabled edit's value instead could make the final correction
        // pull the side overlap down.
        fill.SetBoundaryEndOverlapPercent(spiral ? side : page.m_endOverlap.GetValue(), false);
        fill.SetBoundarySideOverlapPercent(side, false);
        // Decided from the typed values, before the correction below. With an end of 20 and a side
        // of 30 the warning appears, and the side overlap is then lowered to 20.
        ShowOverlapWarning(page, page.m_endOverlap.GetValue() < side && !spiral);
        fill.SetAngle(page.m_angle.GetValue());
        fill.SetDeltaAngle(page.m_deltaAngle.GetValue());
        fill.SetMinFillLength(page.m_minFillLength.GetValue());
        page.InitAllOverlapEditControls();
    }

    // The labels' backgrounds, the key list, the warning picture, the drop-down and the mapping: the end of
    // both pages' initialisation.
    static void FinishInitDialog(Page& page)
    {
        PaintLabelBackgrounds(page, {&page.m_units, &page.m_unitsSecond, &page.m_overlapText,
                                     &page.m_maxOverlapText, &page.m_endOverlapText, &page.m_sideOverlapText});
        // The key list has to exist before SetFillStyle walks it, and the drop-down has to be
        // filled before MapToDlg, whose enabling depends on the selected entry.
        MakeKeyList(page);
        if (page.m_overlapWarning.m_hWnd)
        {
            ResourceSwitch library;
            page.m_overlapWarning.SetImage(FillIds::kWarningPicture);
        }
        ShowOverlapWarning(page, page.m_endOverlap.GetValue() < page.m_sideOverlap.GetValue() &&
                                     !page.m_spiralParams.DoToolpath());
        page.SetFillStyle();
        page.MapToDlg();
    }

    static void DoDataExchange(Page& page, CDataExchange* exchange)
    {
        using namespace FillIds;
        DDX_Control(exchange, kStyleCombo, page.m_fillStyleCombo);
        DDX_Control(exchange, kStyleButton, page.m_fillStyleButton);
        DDX_Control(exchange, kLinkWithRapids, page.m_linkWithRapidsCb);
        DDX_Control(exchange, kUseRegions, page.m_useRegionsCb);
        // DDX_Check works on an int while the flag is a bool, so the value passes through a local.
        // When loading, the copy back changes nothing; when storing, it brings in the box's state.
        int link = CheckOf(page.m_linkWithRapids);
        DDX_Check(exchange, kLinkWithRapids, link);
        page.m_linkWithRapids = link == BST_CHECKED;
        DDX_Control(exchange, kOverlapWarning, page.m_overlapWarning);
        DDX_Control(exchange, kFillOn, page.m_fillOnCb);
        DDX_ProcessEditReal(exchange, kOverlap, page.m_overlap);
        DDX_ProcessEditReal(exchange, kSpacing, page.m_spacing);
        DDX_ProcessEditReal(exchange, kMaxOverlap, page.m_maxOverlap);
        DDX_ProcessEditReal(exchange, kEndOverlap, page.m_endOverlap);
        DDX_ProcessEditReal(exchange, kSideOverlap, page.m_sideOverlap);
        DDX_Control(exchange, kOverlapText, page.m_overlapText);
        DDX_Control(exchange, kMaxOverlapText, page.m_maxOverlapText);
        DDX_Control(exchange, kEndOverlapText, page.m_endOverlapText);
        DDX_Control(exchange, kSideOverlapText, page.m_sideOverlapText);
        DDX_ProcessEditReal(exchange, kAngle, page.m_angle);
        DDX_ProcessEditReal(exchange, kDeltaAngle, page.m_deltaAngle);
        DDX_ProcessEditReal(exchange, kMinFillLength, page.m_minFillLength);
        DDX_Control(exchange, kUnits, page.m_units);
        DDX_Control(exchange, kUnitsSecond, page.m_unitsSecond);
        DDX_Control(exchange, kPicture, page.m_picture);
        DDX_Control(exchange, kInsideOut, page.m_insideOutCb);
        DDX_Check(exchange, kInsideOut, page.m_insideOut);
        DDX_Control(exchange, kSameDirection, page.m_sameDirectionCb);
        DDX_Check(exchange, kSameDirection, page.m_sameDirection);
        // Names the first button of the group only; the member receives the position of the
        // checked one, counted from 0.
        DDX_Radio(exchange, kDirectionFirst, page.m_direction);
    }

    // The handlers of the message table, alike on both pages.
    static void OnFillOnClicked(Page& page)
    {
        page.UpdateData(TRUE);
        page.MapToParam();
        page.SetFillStylePageElements();
    }
    // The enabling and the fields follow the new entry first, and MapToParam then stores them
    // together with the style. With an empty key list the direct refresh is skipped.
    static void OnStyleChanged(Page& page)
    {
        if (!page.m_keys.empty())
            page.SetFillStylePageElements();
        page.MapToDlg();
        page.MapToParam();
    }
    static void OnLinkWithRapidsClicked(Page& page)
    {
        // The member is flipped and then written to the box, so the member leads and the box
        // follows. The style parameter changes only at the next MapToParam, which combines this
        // flag with the selected key.
        page.m_linkWithRapids = !page.m_linkWithRapids;
        page.m_linkWithRapidsCb.SetCheck(CheckOf(page.m_linkWithRapids));
        page.UpdateData(FALSE);
        page.SetFillStylePageElements();
    }
    static void OnUseRegionsClicked(Page& page)
    {
        // The box is not set here: SetFillStylePageElements checks or clears it according to the
        // refined style, and may also take the flag back when the style is not a region one.
        page.m_useRegions = !page.m_useRegions;
        page.SetFillStylePageElements();
    }
    static void OnInsideOutClicked(Page& page)
    {
        page.m_insideOut = page.m_insideOut == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        page.m_insideOutCb.SetCheck(page.m_insideOut);
    }
    static void OnSameDirectionClicked(Page& page)
    {
        page.m_sameDirection = page.m_sameDirection == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        page.m_sameDirectionCb.SetCheck(page.m_sameDirection);
        // The direction buttons are switched here directly, so this click needs no full refresh of
        // the page. The rule is the same as in the spiral branch of SetFillStylePageElements.
        bool const radios = page.m_sameDirection == BST_CHECKED;
        EnableFillControl(page, FillIds::kDirectionFirst, radios);
        EnableFillControl(page, FillIds::kDirectionSecond, radios);
    }
    static void OnFocusShowPicture(Page& page, UINT picture)
    {
        SetHelpPicture(page, picture);
        // Writes the members back to the controls, so text that has not yet been read in is
        // replaced. An edit must therefore be stored when it loses focus, before the next one
        // gains it.
        page.UpdateData(FALSE);
    }
};
} // namespace DravinGeneric
