/*
 * Cuts one section out of a run of NCI records and writes it again with its comments and first
 * move adapted. The constructor scans forward from the start index to settle the section's record
 * range, its first and last move and the block of "Glorin" comments before it; an end index below
 * the start index means an empty section. The setters for the adjusted first position, the VLP
 * values and the layer numbers must run before WriteToBNci, which reads what they stored. Records
 * are changed as local copies, so the reader's own stay as they were.
 */
#include "Dravin/DravinGeneric/nci/OpNciSection.h"

#include "Baskel/Params/QUORPlaneKeywordStrings.h"
#include "Dravin/DravinGeneric/nci/WriteBnciToDisk.h"
#include "platform/host/sdk/Globals.h"

#include <algorithm>
#include <cfloat>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

namespace
{
// Stands for "no such move"; callers must test for it before computing with the coordinates.
MCPoint const SectionNoPoint{DBL_MAX, DBL_MAX, DBL_MAX};

// Code 0 counts as a move when the section's end is sought, but the position searches look for
// FiveAxisMove alone, so a section holding only code 0 moves has a range and no first or last
// position.
bool SectionIsMove(int16_t code)
{
    return code == NciCode::FiveAxisMove || code == 0;
}

std::wstring SectionText(nci_bin const& record)
{
    return ToWide(record.u.text);
}

bool SectionContains(std::wstring const& text, wchar_t const* key)
{
    return text.find(key) != std::wstring::npos;
}

bool SectionContains(std::wstring const& text, CString const& key)
{
    return text.find(key.GetString()) != std::wstring::npos;
}

// The blank after each word is part of the test: it keeps out longer words that start with the
// same letters.
bool SectionIsProcessComment(std::wstring const& text)
{
    return text.starts_with(L"LC ") || text.starts_with(L"QUOR ") || text.starts_with(L"WA ");
}

// The text split at blanks, empty tokens left out.
std::vector<std::wstring> SectionTokens(std::wstring const& text)
{
    std::vector<std::wstring> tokens;
    std::size_t at = 0;
    while (at < text.size())
    {
        std::size_t const begin = text.find_first_not_of(L' ', at);
        if (begin == std::wstring::npos)
            break;
        // The last token has no blank after it; find then gives npos, which is cut to the text's
        // size and also ends the loop.
        std::size_t const end = std::min(text.find(L' ', begin), text.size());
        tokens.push_back(text.substr(begin, end - begin));
        at = end;
    }
    return tokens;
}

// A missing token and one that is not a number both give 0.0, so callers cannot tell either from a
// real zero.
double SectionTokenValue(std::vector<std::wstring> const& tokens, std::size_t index)
{
    return index < tokens.size() ? std::wcstod(tokens[index].c_str(), nullptr) : 0.0;
}

std::wstring SectionFormat(wchar_t const* format, ...)
{
    wchar_t text[NciCommentRoom + 1];
    va_list arguments;
    va_start(arguments, format);
    // vswprintf answers a negative count when the text does not fit, so an overlong text becomes
    // an empty string, not a shortened one.
    int const n = std::vswprintf(text, sizeof text / sizeof text[0], format, arguments);
    va_end(arguments);
    return n > 0 ? std::wstring(text, static_cast<std::size_t>(n)) : std::wstring();
}

// The leading characters of the text that belong to the keyword.
std::wstring SectionTrimKeywordCharacters(std::wstring const& text, wchar_t const* keyword)
{
    // The keyword serves as a set of characters, not as a prefix. "QUORLayerLimits 0 0 0 50 40 10"
    // leaves " 0 0 0 50 40 10", because blanks, digits and signs are not among its letters.
    std::size_t const begin = text.find_first_not_of(keyword);
    return begin == std::wstring::npos ? std::wstring() : text.substr(begin);
}

std::wstring SectionTrimmed(std::wstring const& text)
{
    std::size_t const begin = text.find_first_not_of(L" \t\r\n");
    if (begin == std::wstring::npos)
        return {};
    std::size_t const end = text.find_last_not_of(L" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

P3D SectionTip(nci_bin const& record)
{
    return ToP3D(record.u.move.tip);
}
} // namespace

// The end index starts one below the start, so the section is empty until the scan finds its end.
// `previous` is needed only during construction, to shorten the search for the "Glorin" comments.
OpNciSection::OpNciSection(std::shared_ptr<CBnciReadWrite> reader_, Matrix3 const& plane_, int64_t startIndex_,
                           OpNciSection const* previous)
    : reader(std::move(reader_)), startIndex(startIndex_), endIndex(startIndex_ - 1), plane(plane_)
{
    InitFromNciMgr();
    glorinContext = FindGlorinContext(previous);
}

// Walks the records until one closes the section. A VLP comment closes it only after a move, since
// a section may open with its own: with the start at 10, VLP at 10, moves at 11 to 14 and VLP at
// 15, the end index is 14. The closing record stays outside, except for "G315", which belongs to
// the section it ends.
void OpNciSection::InitFromNciMgr()
{
    if (!reader)
        return;
    int64_t const size = reader->GetSize();
    bool moveSeen = false;
    int64_t i = startIndex;
    for (; i >= 0 && i < size; ++i)
    {
        nci_bin const record = reader->GetAt(i);
        if (SectionIsMove(record.code))
        {
            if (firstOperationId == 0)
                firstOperationId = record.op_idn;
            moveSeen = true;
        }
        else if (record.code == NciCode::Comment)
        {
            std::wstring const text = SectionText(record);
            // Tested before the closing rules, so the comment that ends the section can also mark
            // it as large format.
            if (!isLargeFormat && SectionContains(text, L"QUOR"))
                isLargeFormat = true;
            if (moveSeen && SectionContains(text, L"VLP"))
            {
                endIndex = i - 1;
                break;
            }
            if (SectionContains(text, L"VLC"))
            {
                endIndex = i - 1;
                break;
            }
            if (moveSeen && SectionContains(text, L"G315"))
            {
                endIndex = i;
                break;
            }
        }
        else if (record.code == NciCode::StartOfOperation && moveSeen)
        {
            endIndex = i - 1;
            break;
        }
        else if (record.code == -1 || record.code == -2)
        {
            // Either code leaves the section empty, even when moves were already seen.
            endIndex = startIndex - 1;
            break;
        }
        else if (record.code == NciCode::RunEnd)
            break;
    }
    // True only when the loop ran off the end without a closing record; the section then reaches
    // to the last record. A start index beyond the size does not match and stays empty.
    if (i >= 0 && i == size)
        endIndex = size - 1;

    // Searched from record 0, not from the section's start: the approach in ProcessFirstMove is
    // measured from the first move of all the reader's records.
    int64_t const operationFirst = reader->FindGcode(NciCode::FiveAxisMove, 0, 1, 1);
    if (operationFirst >= 0)
        operationFirstMove = reader->GetAt(operationFirst).u.move;
    // Called for the move indices they store; the returned points are not needed here.
    StartPt();
    EndPt();
}

MCPoint OpNciSection::StartPt()
{
    // Only a move inside the section is its first.
    if (!reader || endIndex < startIndex)
        return SectionNoPoint;
    int64_t const found = reader->FindGcode(NciCode::FiveAxisMove, startIndex, 1, 1);
    // The search runs on past the section, so a hit beyond the end index belongs to a later one.
    if (found < 0 || found > endIndex)
        return SectionNoPoint;
    firstMoveIndex = found;
    return SectionTip(reader->GetAt(found));
}

MCPoint OpNciSection::EndPt()
{
    if (!reader || endIndex < startIndex)
        return SectionNoPoint;
    // From the section's own last record: a move right after a "G315" end belongs to the next section.
    int64_t const found = reader->FindGcode(NciCode::FiveAxisMove, endIndex, -1, 1);
    if (found < startIndex)
        return SectionNoPoint;
    lastMoveIndex = found;
    return SectionTip(reader->GetAt(found));
}

// StartPt refreshes the stored index first. With no move found, the record comes back cleared and
// the point is SectionNoPoint.
MCPoint OpNciSection::GetFirstPosition(nci_bin& record)
{
    MCPoint const point = StartPt();
    record = firstMoveIndex >= 0 ? reader->GetAt(firstMoveIndex) : nci_bin{};
    return point;
}

MCPoint OpNciSection::GetLastPosition(nci_bin& record)
{
    MCPoint const point = EndPt();
    record = lastMoveIndex >= 0 ? reader->GetAt(lastMoveIndex) : nci_bin{};
    return point;
}

double OpNciSection::ZDepth() const
{
    return ZDepth(startIndex);
}

// Gives the tip's z in the section plane's view for the first move at or after the index that has
// a feed of zero or more and a kind from 10 to 19. Moves with feed -2.0 or kind 40, as
// ProcessFirstMove writes them, are passed over. The search is not held to the section's end, only
// to the run end. No records give 0.0, no matching move gives DBL_MAX.
double OpNciSection::ZDepth(int64_t index) const
{
    if (!reader || reader->GetSize() == 0)
        return 0.0;
    int64_t const size = reader->GetSize();
    for (int64_t i = index < 0 ? 0 : index; i < size; ++i)
    {
        nci_bin const record = reader->GetAt(i);
        if (record.code == NciCode::RunEnd)
            break;
        if (record.code != NciCode::FiveAxisMove || record.u.move.feed < 0.0 || record.u.move.kind < 10 ||
            record.u.move.kind > 19)
            continue;
        nci_point const& tip = record.u.move.tip;
        return VectorEnt(tip.x, tip.y, tip.z).MapToView(plane, VectorEnt()).z;
    }
    return DBL_MAX;
}

// The limits are looked for only ahead of the first start-of-operation or layer count record;
// meeting one of those first means there are none, and min and max stay untouched.
bool OpNciSection::GetToolpathLimits(VectorEnt& min, VectorEnt& max) const
{
    if (!reader)
        return false;
    for (int64_t i = startIndex; i >= 0 && i <= endIndex; ++i)
    {
        nci_bin const record = reader->GetAt(i);
        if (record.code == NciCode::StartOfOperation || record.code == NciCode::LayerCount)
            return false;
        if (record.code != NciCode::Comment)
            continue;
        std::wstring const text = SectionText(record);
        if (!SectionContains(text, L"QUORLayerLimits"))
            continue;
        std::wstring const values = SectionTrimKeywordCharacters(text, L"QUORLayerLimits");
        std::swscanf(values.c_str(), L"%lf %lf %lf %lf %lf %lf", &min.x, &min.y, &min.z, &max.x, &max.y, &max.z);
        return true;
    }
    return false;
}

std::optional<std::pair<int64_t, int64_t>> OpNciSection::GetGlorinContext() const
{
    return glorinContext;
}

// Finds the nearest run of adjacent "Glorin" comments before the section. When the previous
// section shares the reader and starts no later, the search goes back only to that section's
// start, and its stored result answers for everything earlier. With starts at 100 and 200 and
// comments at 90 to 95, records 199 down to 100 are searched, then the previous section's pair
// (90, 95) is taken.
std::optional<std::pair<int64_t, int64_t>> OpNciSection::FindGlorinContext(OpNciSection const* previous) const
{
    if (!reader)
        return std::nullopt;
    auto isGlorin = [this](int64_t i)
    {
        nci_bin const record = reader->GetAt(i);
        return record.code == NciCode::Comment && SectionContains(SectionText(record), L"Glorin");
    };
    bool const bounded = previous && previous->reader == reader && previous->startIndex <= startIndex;
    int64_t const floor = bounded ? previous->startIndex : 0;
    // Only comments can be toolpath info, so the search steps from comment to comment.
    int64_t last = reader->FindGcode(NciCode::Comment, startIndex - 1, -1, 1);
    while (last >= floor && !isGlorin(last))
        last = reader->FindGcode(NciCode::Comment, last - 1, -1, 1);
    if (last < floor)
        return bounded ? previous->glorinContext : std::nullopt;
    int64_t first = last;
    // The run may reach back below the floor, which limits only where its last comment is sought.
    while (first > 0 && isGlorin(first - 1))
        --first;
    return std::pair{first, last};
}

// Looks back for a process comment that no five-axis move has followed yet, and so still applies
// to this section's first move. Meeting such a move ends the search with nothing.
std::optional<int64_t> OpNciSection::GetDanglingComment() const
{
    if (!reader)
        return std::nullopt;
    // The start index may lie beyond the records, so the walk begins at the last existing one at
    // most.
    for (int64_t i = std::min(startIndex - 1, reader->GetSize() - 1); i >= 0; --i)
    {
        nci_bin const record = reader->GetAt(i);
        if (record.code == NciCode::FiveAxisMove)
            return std::nullopt;
        if (record.code != NciCode::Comment)
            continue;
        // A process comment, not a header comment that merely begins with a process word
        // ("QUORToolpathLimits", "QUORLayerThickness").
        if (SectionIsProcessComment(SectionText(record)))
            return i;
    }
    return std::nullopt;
}

double OpNciSection::GetVLPUValue() const
{
    if (!reader)
        return 0.0;
    for (int64_t i = startIndex; i >= 0 && i <= endIndex; ++i)
    {
        nci_bin const record = reader->GetAt(i);
        if (record.code != NciCode::Comment)
            continue;
        std::wstring const text = SectionText(record);
        // In "VLP X 10 U 12 RX 5" the tokens count from 0, so token 4 is the U value 12.
        // ApplyCommentRules writes the same layout.
        if (SectionContains(text, L"VLP") || SectionContains(text, L"VLC"))
            return SectionTokenValue(SectionTokens(text), 4);
    }
    return 0.0;
}

// The position is stored in any case, but takes effect only once the flag is set, which needs a
// move ahead of the section's last record.
bool OpNciSection::AdjustFirstPosition(MCPoint const& position)
{
    adjustedFirstPosition = position;
    int64_t const found = reader ? reader->FindGcode(NciCode::FiveAxisMove, startIndex, 1, 1) : -1;
    if (found < 0 || found >= endIndex)
        return false;
    hasAdjustedFirstPosition = true;
    return true;
}

void OpNciSection::SetVLPOverrideForUAxis(double upper, double lower)
{
    vlpUpper = upper;
    // Kept as a magnitude, because ApplyCommentRules subtracts it from the upper value: upper 12
    // and lower -2 cap X at 10.
    vlpLower = std::fabs(lower);
}

void OpNciSection::SetConcurrentLayerInfo(int32_t layerIndex_, int32_t layerCount_)
{
    layerIndex = layerIndex_;
    layerCount = layerCount_;
}

Profile OpNciSection::CreateBeadPaths() const
{
    return Profile();
}

void OpNciSection::SetNciComment(nci_bin& record, std::wstring const& text)
{
    record.code = NciCode::Comment;
    record.byte12 = 0;
    // Clears the old text first, so nothing of a longer one remains behind a shorter one.
    std::memset(record.u.text, 0, sizeof record.u.text);
    // Cut to the room and terminated.
    SetText(record.u.text, text);
}

// Replaces the second word with the layer index: for index 7, "LC 3 0.2" becomes "LC 7 0.2". A
// text without a blank has no second word and comes back unchanged.
std::wstring OpNciSection::WithLayerIndex(std::wstring const& text) const
{
    std::size_t const first = text.find(L' ');
    if (first == std::wstring::npos)
        return text;
    std::size_t const second = text.find(L' ', first + 1);
    std::wstring out = text.substr(0, first + 1) + std::to_wstring(layerIndex) + L" ";
    if (second != std::wstring::npos)
        out += text.substr(second + 1);
    return out;
}

// Writes the "Glorin" comments first, then the dangling process comment with the new layer index,
// then the section's own records. The dangling comment is written only when there are "Glorin"
// comments.
void OpNciSection::WriteToBNci(bool writeLayerMarkers, int32_t regionKind, bool approach, bool,
                               bool keepFirstMoveFeed, QUORPlaneType planeType)
{
    if (!reader)
        return;
    if (auto const glorin = GetGlorinContext())
    {
        for (int64_t i = glorin->first; i <= glorin->second; ++i)
            WriteBnciToDisk(reader->GetAt(i));
        if (auto const dangling = GetDanglingComment())
        {
            nci_bin record = reader->GetAt(*dangling);
            SetNciComment(record, WithLayerIndex(SectionText(record)));
            WriteBnciToDisk(record);
        }
    }

    // Lives for one call, so each writing of the section can keep one Z adjustment again.
    bool zAdjustmentKept = false;
    bool firstMoveSeen = false;
    for (int64_t i = startIndex; i >= 0 && i <= endIndex; ++i)
    {
        nci_bin record = reader->GetAt(i);
        record.op_idn = cur_op.op_idn;
        switch (record.code)
        {
        case NciCode::RunEnd:
            continue;
        case NciCode::FiveAxisMove:
            if (!firstMoveSeen)
            {
                // Set before the move is processed, so that a dropped first move does not make the
                // second one count as first.
                firstMoveSeen = true;
                if (!ProcessFirstMove(record, approach, keepFirstMoveFeed, planeType))
                    continue;
            }
            break;
        case NciCode::Comment:
            if (!ApplyCommentRules(record, writeLayerMarkers, regionKind, approach, zAdjustmentKept))
                continue;
            break;
        case NciCode::LayerCount:
            if (planeType != QUORPlaneType::none)
                record.u.layers.count = layerCount;
            break;
        default:
            break;
        }
        WriteBnciToDisk(record);
    }
}

// Answers false when the comment is to be left out, otherwise rewrites the record in place. The
// rules run in order and the first match decides, so the dropped keywords must be tested before
// the rewriting ones.
bool OpNciSection::ApplyCommentRules(nci_bin& record, bool writeLayerMarkers, int32_t regionKind,
                                     bool approach, bool& zAdjustmentKept) const
{
    std::wstring const text = SectionText(record);
    if (SectionContains(text, g_QUORPlaneKeywords.g17) || SectionContains(text, g_QUORPlaneKeywords.g19) ||
        SectionContains(text, L"ZApproachInfo") || SectionContains(text, L"QUORLayerThickness") ||
        SectionContains(text, L"G315"))
        return false;
    bool const layerMessage = SectionContains(text, L"OPRMSG");
    bool const zAdjustment = SectionContains(text, L"G54 Z[QUOR_Z_ADJ]");
    bool const region = SectionContains(text, L"BEGINREGION");
    if (!writeLayerMarkers && (layerMessage || SectionContains(text, L"TIMERLAP") || region || zAdjustment))
        return false;
    if (layerMessage)
    {
        SetNciComment(record, SectionFormat(L"[OPRMSG(1,\"Print Layer: %d of %d\",2,RGB(70,145,205))]",
                                            layerIndex, layerCount));
        return true;
    }
    if (zAdjustment)
    {
        // Without an approach the first Z adjustment of the section stands for all of them.
        if (approach || zAdjustmentKept)
            return false;
        zAdjustmentKept = true;
        SetNciComment(record, text);
        return true;
    }
    if (region)
    {
        // The number written is not the region kind itself: kind 1 gives 3, kind 2 gives 2, and
        // everything else gives 1.
        SetNciComment(record, regionKind == 1   ? L"[BEGINREGION(3)]"
                              : regionKind == 2 ? L"[BEGINREGION(2)]"
                                                : L"[BEGINREGION(1)]");
        return true;
    }
    if (SectionIsProcessComment(text))
    {
        SetNciComment(record, WithLayerIndex(text));
        return true;
    }
    if (!writeLayerMarkers && SectionContains(text, L"+QUOR_M3_XF]"))
    {
        std::wstring const trimmed = SectionTrimmed(text);
        // Takes the added term out of the bracket and closes it again: "X[5+QUOR_M3_XF]" becomes
        // "X[5]". Text behind the bracket is dropped.
        SetNciComment(record, trimmed.substr(0, trimmed.find(L"+QUOR_M3_XF]")) + L"]");
        return true;
    }
    if (SectionContains(text, L"VLP") || SectionContains(text, L"VLC"))
    {
        std::vector<std::wstring> const tokens = SectionTokens(text);
        double const x = SectionTokenValue(tokens, 2);
        double const rx = SectionTokenValue(tokens, 6);
        // U always becomes the upper override, while X is only capped: with upper 12 and lower 2,
        // an X of 11 becomes 10 and an X of 8 stays. RX is carried over.
        SetNciComment(record, SectionFormat(L"VLP X %f U %f RX %f", std::min(x, vlpUpper - vlpLower), vlpUpper, rx));
        return true;
    }
    SetNciComment(record, text);
    return true;
}

// May write extra moves ahead of the section's first move and then adapts that move. False tells
// WriteToBNci to drop the move, because an extra one has taken its place.
bool OpNciSection::ProcessFirstMove(nci_bin& record, bool approach, bool keepFirstMoveFeed,
                                    QUORPlaneType planeType) const
{
    nci_five_axis& move = record.u.move;
    P3D const tip = ToP3D(move.tip);
    // The axis is a point, not a direction. Its offset from the tip is kept so that a moved tip
    // takes the axis along: tip (0,0,5) with axis (0,0,6), moved to (10,0,5), gets axis (10,0,6).
    P3D const d = ToP3D(move.axis) - tip;
    bool extraWritten = false;
    if (hasAdjustedFirstPosition)
    {
        nci_bin extra = record;
        extra.u.move.tip = ToNciPoint(adjustedFirstPosition);
        extra.u.move.axis = ToNciPoint(adjustedFirstPosition + d);
        extra.u.move.feed = -2.0;
        extra.u.move.kind = 40;
        extra.u.move.flags = 0;
        WriteBnciToDisk(extra);
        extraWritten = true;
        // The extra move already stands at this tip, so the original would only repeat the
        // position. The approach and feed steps below are skipped with it.
        if (hostsdk::Distance(tip, adjustedFirstPosition) <= 1e-5)
            return false;
        if (isLargeFormat)
        {
            // This feed lasts only if the steps below leave it: an approach puts the operation's
            // first feed over it when that is positive, and without an approach keepFirstMoveFeed
            // must be set.
            move.feed = IsMetric() ? 22500.0 : 900.0;
            move.kind = 40;
            move.flags = 0;
        }
    }

    // Inserts a move that shares one coordinate with the operation's first move, so the section's
    // first move then travels along that axis alone. Along Z, with the first tip at z 50 and this
    // one at z 10, the extra move goes to z 50 above the start. It is written only if the distance
    // in the expected direction reaches nc_tol.
    if (approach)
    {
        nci_five_axis const& first = operationFirstMove;
        P3D const firstTip = ToP3D(first.tip);
        nci_bin extra = record;
        if (extraWritten)
            extra.u.move.tip = ToNciPoint(adjustedFirstPosition);
        bool approachNeeded = false;
        switch (planeType)
        {
        case QUORPlaneType::approachAlongZ:
            approachNeeded = firstTip.z - tip.z >= nc_tol;
            extra.u.move.tip.z = firstTip.z;
            break;
        case QUORPlaneType::approachAlongXFromLow:
            approachNeeded = tip.x - firstTip.x >= nc_tol;
            extra.u.move.tip.x = firstTip.x;
            break;
        case QUORPlaneType::approachAlongXFromHigh:
            approachNeeded = firstTip.x - tip.x >= nc_tol;
            extra.u.move.tip.x = firstTip.x;
            break;
        default:
            break;
        }
        if (approachNeeded)
        {
            extra.u.move.feed = first.feed;
            extra.u.move.kind = first.kind;
            extra.u.move.flags = first.flags;
            // The approach keeps the move's tool direction at its own tip.
            extra.u.move.axis = ToNciPoint(ToP3D(extra.u.move.tip) + d);
            WriteBnciToDisk(extra);
            // The extra move has taken over the kind and flags of the operation's first move, so
            // this one becomes a plain kind 40 move without flags.
            move.kind = 40;
            move.flags = 0;
        }
        // A feed of zero or below, such as the -2.0 used here as a marker, is not copied; the move
        // then keeps its own.
        if (first.feed > 0.0)
            move.feed = first.feed;
        // Returns ahead of the feed reset below, so keepFirstMoveFeed has no effect on an
        // approach.
        return true;
    }

    if (!keepFirstMoveFeed)
        move.feed = -2.0;
    return true;
}
