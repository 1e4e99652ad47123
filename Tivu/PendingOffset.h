#pragma once
// An offset of a profile list whose integer input paths are taken now and whose work runs later, or never
// where nothing reads it. ProfileList::Offset is the two halves run at once.
#include "Tivu/ProfileList.h"
#include "Tivu/TivuExport.h"

#include <vector>

class TIVU_EXPORT PendingOffset
{
public:
    // ProfileList::Offset's input, taken from the profiles as they are now: they may change or go before Run.
    static PendingOffset Of(ProfileList const& list, double distance, bool offsetTogether,
                            OffsetJoinType join, OffsetEndType end, bool closeOpenProfiles);
    // The offset as ProfileList::Offset would have made it when the input was taken.
    ProfileList Run() const;
    bool Empty() const { return m_items.empty(); }

private:
    struct Item
    {
        ClipperLib::Paths paths;
        ClipperLib::EndType end;
    };
    std::vector<Item> m_items;
    ClipperLib::JoinType m_join = ClipperLib::jtSquare;
    bool m_together = true;
    double m_delta = 0.0;
    double m_z = 0.0;
};
