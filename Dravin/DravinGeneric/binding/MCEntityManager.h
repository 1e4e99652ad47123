#pragma once
// The host entities (surfaces, solids and meshes) an operation works on, each with the purpose it was
// selected for: read from and written back as the host operation's entity associations, and shown in the
// host graphics (selected, levels visible, unblanked) and put back afterwards.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Slicer/Slice.h"
#include "platform/host/sdk/Associations.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class DRAVINGENERIC_EXPORT MCEntityManager
{
public:
    // The host entity kinds the host-side operations handle, and the walk mask of the three together.
    static constexpr uint32_t SupportedKindMask = EntKind::Surface | EntKind::Solid | EntKind::Mesh;

    MCEntityManager() = default;

    std::vector<int32_t>::const_iterator begin() const { return m_ids.begin(); }
    std::vector<int32_t>::const_iterator end() const { return m_ids.end(); }
    uint64_t NumEnts() const { return m_ids.size(); }
    // The i-th id; 2147483647 past the end.
    int32_t operator[](uint64_t i) const;

    // An id already held keeps its first purpose.
    void AddEntId(int32_t id, GeometryPurpose purpose);
    // The entity of the entry; an unreadable entry is ignored.
    void AddEntId(DB_LIST_ENT* eptr, GeometryPurpose purpose);
    void AddEntities(CncGaf::UtArray<DB_LIST_ENT*> const& eptrs, GeometryPurpose purpose);
    void AddEntities(std::vector<DB_LIST_ENT*> const& eptrs, GeometryPurpose purpose);
    // Only surfaces whose id is not left out; the entries are consumed (the list is empty afterwards).
    void AddEntities(CncGaf::UtArray<DB_LIST_ENT*>& eptrs, GeometryPurpose purpose,
                     std::vector<int32_t> const& leaveOut);
    void AddEntities(std::vector<DB_LIST_ENT*>& eptrs, GeometryPurpose purpose, std::vector<int32_t> const& leaveOut);
    // Forgets every id of the purpose; the others keep their order.
    void DeleteEntities(GeometryPurpose purpose);
    bool EntityPurposeCheck(int32_t id, GeometryPurpose purpose) const;
    void CheckIfBlanked(ent const& e, int32_t id);
    void RestoreToBlanked(ent& e, int32_t id);

    // The held ids of the purpose, and the solid bodies and faces the current host operation references
    // through face associations (the same for every purpose).
    int CountEntities(GeometryPurpose purpose) const;

    // The operation's entity associations into the set; nothing changes when its record cannot be read.
    void GetEntsFromOp(int32_t opId);
    // Stores the set as the operation's associations (after removing the old ones), or with pruneOnly only
    // removes the associations of entities the set does not hold.
    void AttachEntsToOp(int32_t opId, bool pruneOnly);
    // Removes the operation's entity associations, those of solid faces only when asked; the set stays.
    void DeleteTpEntsFromOp(int32_t opId, bool includeSolidFaces);

    // Shows the purpose's entities selected, with their levels visible (the levels made visible are added to
    // shownLevels, when given) and unblanked; other selected entities are unselected. Answers how many.
    int SelectEntities(std::shared_ptr<std::vector<int32_t>> shownLevels, GeometryPurpose purpose);
    // Puts back what SelectEntities changed: the shown levels hidden, the unblanked entities blanked.
    void UnselectEntities(std::shared_ptr<std::vector<int32_t>> shownLevels);

protected:
    std::vector<int32_t> m_ids;
    std::map<int32_t, GeometryPurpose> m_purposes;
    std::vector<int32_t> m_unblanked;
};
