/*
 * Holds a five-axis move as a tip and an axis point and offers it as a position and a tool vector,
 * which runs from the axis point to the tip. Changing the position carries the axis point along,
 * so the vector stays; changing the vector moves only the axis point. The vector's length is taken
 * once, at construction, and WriteOwnRecord brings an edited vector back to it. The preview colour
 * is also chosen at construction, and only some of the kind setters change it later.
 */
#include "Wexary/GCodeMovementEntry.h"

#include "Wexary/ParameterEntry.h"

#include <cstring>
#include <cwchar>

namespace
{
VectorEnt FromNciPoint(nci_point const& p)
{
    return VectorEnt(p.x, p.y, p.z);
}

nci_point ToNciPointOf(VectorEnt const& v)
{
    return nci_point{v.x, v.y, v.z};
}
} // namespace

// Callers that mean to change the leading entry must come through here, not GetLeadingEntry, or
// the change reaches every move sharing it. Only a ParameterEntry is copied; another kind is
// returned still shared, and a move without a leading entry gives null.
GCodeEntry* GCodeMovementEntry::EditLeadingEntry()
{
    if (m_leadingEntry && m_leadingEntry.use_count() > 1)
        if (auto const* parameters = dynamic_cast<ParameterEntry const*>(m_leadingEntry.get()))
            m_leadingEntry = parameters->Clone();
    return m_leadingEntry.get();
}

void GCodeMovementEntry::Write()
{
    // The order is that of the file: comment, move, dwell.
    if (m_leadingEntry)
        m_leadingEntry->Write();
    WriteOwnRecord();
    if (m_trailingEntry)
        m_trailingEntry->Write();
}

FiveAxisLinearEntry::FiveAxisLinearEntry(nci_bin const& record, std::shared_ptr<GCodeEntry> leading)
    : GCodeMovementEntry(record, std::move(leading))
{
    m_toolVectorLength = GetPosition().Distance(GetAxisPoint());
    double const feed = GetFeed();
    m_colour = feed == RapidFeed ? RapidColour : DepositionColour;
    int const kind = GetKind();
    // Kinds 10 to 19 take their colour even at rapid feed, while 40 to 49 keep the rapid one: kind
    // 45 with feed -2 is drawn in 14, with another feed in 88.
    if (kind >= 10 && kind <= 19)
        m_colour = OtherColour;
    else if (kind >= 40 && kind <= 49 && feed != RapidFeed)
        m_colour = OtherColour;
    else if (kind >= 50 && kind <= 59)
        m_colour = EndColour;
}

std::wstring FiveAxisLinearEntry::ToString() const
{
    nci_five_axis const& move = m_record.u.move;
    std::wstring text = std::to_wstring(m_record.code);
    for (double v : {move.tip.x, move.tip.y, move.tip.z, move.axis.x, move.axis.y, move.axis.z})
        text += L" " + FormatEntryNumber(v);
    text += L" " + std::to_wstring(move.flags);
    text += L" " + FormatEntryNumber(move.feed);
    for (double v : {move.secondary.x, move.secondary.y, move.secondary.z})
        text += L" " + FormatEntryNumber(v);
    return text;
}

bool FiveAxisLinearEntry::FromString(std::wstring const& text)
{
    std::wstring rest;
    if (!TakeCode(text, rest))
        return false;
    // The values come in the order ToString writes them: tip, axis point, flags, feed, secondary
    // point. The kind is not among them and stays as it is.
    double values[11];
    wchar_t const* cursor = rest.c_str();
    for (double& value : values)
    {
        wchar_t* end = nullptr;
        value = std::wcstod(cursor, &end);
        if (end == cursor)
            return false;
        cursor = end;
    }
    // Reached only when all eleven numbers were read, so a text that fails leaves the move
    // unchanged.
    nci_five_axis& move = m_record.u.move;
    move.tip = nci_point{values[0], values[1], values[2]};
    move.axis = nci_point{values[3], values[4], values[5]};
    move.flags = static_cast<int32_t>(values[6]);
    move.feed = values[7];
    move.secondary = nci_point{values[8], values[9], values[10]};
    return true;
}

DisplaySegment FiveAxisLinearEntry::GetDisplaySegment() const
{
    DisplaySegment segment;
    segment.from = GetPosition();
    segment.to = GetAxisPoint();
    segment.style = (static_cast<uint32_t>(m_colour) << 16) | (m_trailingEntry ? 5u : 1u);
    segment.valid = true;
    return segment;
}

void FiveAxisLinearEntry::WriteOwnRecord()
{
    // Edits may have stretched the tool vector; the post expects the length the move was made with.
    // A vector of the length it was read with is left as it stands: rescaling it would round the axis point
    // and an unedited move would not come back as it was read.
    VectorEnt const tip = GetPosition();
    VectorEnt const along = GetAxisPoint() - tip;
    double length = along.Length();
    if (length != m_toolVectorLength)
    {
        // A vector this short has no usable direction; dividing by 1 instead of its length avoids
        // a division by zero and leaves the axis point practically on the tip.
        if (length < 1e-8)
            length = 1.0;
        // With a stored length of 5, a tip at z 10 and an axis point at z 0, the factor is 5 / 10
        // and the axis point goes to z 5.
        SetAxisPoint(tip + along * (m_toolVectorLength / length));
    }

    nci_bin record = HeaderFields();
    record.u.move = m_record.u.move;
    AppendRecord(record);
}

void FiveAxisLinearEntry::Translate(VectorEnt const& offset)
{
    SetPosition(GetPosition() + offset);
}

VectorEnt FiveAxisLinearEntry::GetPosition() const
{
    return FromNciPoint(m_record.u.move.tip);
}

VectorEnt FiveAxisLinearEntry::GetAxisPoint() const
{
    return FromNciPoint(m_record.u.move.axis);
}

void FiveAxisLinearEntry::SetAxisPoint(VectorEnt const& axis)
{
    m_record.u.move.axis = ToNciPointOf(axis);
}

void FiveAxisLinearEntry::SetPosition(VectorEnt const& tip)
{
    // Must be read before the tip changes, because it is worked out from the tip and the axis
    // point.
    VectorEnt const vector = GetToolVector();
    m_record.u.move.tip = ToNciPointOf(tip);
    SetAxisPoint(tip - vector);
}

void FiveAxisLinearEntry::SetPosition(double x, double y, double z)
{
    SetPosition(VectorEnt(x, y, z));
}

void FiveAxisLinearEntry::SetX(double x)
{
    nci_five_axis& move = m_record.u.move;
    // The axis point goes first, as the shift needs the old tip: with tip 10 and axis point 12,
    // SetX(15) gives 17 and then 15. SetY and SetZ work alike.
    move.axis.x += x - move.tip.x;
    move.tip.x = x;
}

void FiveAxisLinearEntry::SetY(double y)
{
    nci_five_axis& move = m_record.u.move;
    move.axis.y += y - move.tip.y;
    move.tip.y = y;
}

void FiveAxisLinearEntry::SetZ(double z)
{
    nci_five_axis& move = m_record.u.move;
    move.axis.z += z - move.tip.z;
    move.tip.z = z;
}

VectorEnt FiveAxisLinearEntry::GetToolVector() const
{
    return GetPosition() - GetAxisPoint();
}

void FiveAxisLinearEntry::SetToolVector(VectorEnt const& vector)
{
    SetAxisPoint(GetPosition() - vector);
}

void FiveAxisLinearEntry::SetToolVector(double i, double j, double k)
{
    SetToolVector(VectorEnt(i, j, k));
}

void FiveAxisLinearEntry::SetToolVectorI(double i)
{
    // The other two components stay, so the length may change here; it is put right only when the
    // move is written.
    m_record.u.move.axis.x = m_record.u.move.tip.x - i;
}

void FiveAxisLinearEntry::SetToolVectorJ(double j)
{
    m_record.u.move.axis.y = m_record.u.move.tip.y - j;
}

void FiveAxisLinearEntry::SetToolVectorK(double k)
{
    m_record.u.move.axis.z = m_record.u.move.tip.z - k;
}

int FiveAxisLinearEntry::SetKind30()
{
    // Feed and colour are left alone, as in SetKind40.
    m_record.u.move.kind = 30;
    m_record.u.move.flags = 2;
    return 30;
}

int FiveAxisLinearEntry::SetKind20()
{
    m_record.u.move.kind = 20;
    m_record.u.move.flags = 0;
    m_colour = DepositionColour;
    return 20;
}

void FiveAxisLinearEntry::SetKind40Rapid()
{
    m_record.u.move.kind = 40;
    m_record.u.move.flags = 0;
    // The feed is what marks a move as rapid, so it is set along with the kind; the constructor
    // would pick the same colour for this pair.
    SetFeed(RapidFeed);
    m_colour = RapidColour;
}

int FiveAxisLinearEntry::SetKind40()
{
    m_record.u.move.kind = 40;
    m_record.u.move.flags = 0;
    return 40;
}
