#pragma once
// What the laser and wire-arc pages share: their editable fields by control and token, and the entries of
// one kind that lead the selected moves.
#include "Wexary/GCodeMovementEntry.h"

#include <vector>

struct ParameterRealField
{
    int controlId;
    int token;
    double lower;
    double upper;
};

// The leading entries of the kind; moves led by another kind are skipped.
template <class Entry> std::vector<Entry*> LeadingEntriesOf(std::vector<GCodeMovementEntry*> const& moves)
{
    std::vector<Entry*> entries;
    for (GCodeMovementEntry* move : moves)
        if (auto* entry = dynamic_cast<Entry*>(move->GetLeadingEntry()))
            entries.push_back(entry);
    return entries;
}

// Every entry agrees with the current one (false without a current one).
template <class Entry> bool EntriesAgree(std::vector<Entry*> const& entries, Entry const* current)
{
    if (!current)
        return false;
    for (Entry const* entry : entries)
        if (!(*entry == *current))
            return false;
    return true;
}
