#pragma once
// The chain sets of an operation: one list of host chains per chain type, owned by its set, stored with the
// host operation under the type, fetched back and freed. The set classes fix their type and label.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Tivu/ProfileList.h"
#include "Tivu/VectorEnt.h"
#include "platform/host/sdk/Chains.h"
#include "platform/ui/CString.h"

#include <cstdint>
#include <vector>

// The chain sets of an operation; the host takes the type as a 16-bit chain type. 255 stands for all sets.
enum class MCChainType : int32_t
{
    drive = 0,
    spineGuide = 1,
    outline = 3,
    startLine = 5,
    containment = 7,
    startPoints = 8,
    suppressant = 10,
    all = 255,
};

class MCAMOp;

// Not copyable and without a virtual destructor: every set is destroyed through its own class.
class DRAVINGENERIC_EXPORT MCChains
{
public:
    MCChains(MCChainType type, int32_t labelId);
    MCChains(MCChains const&) = delete;
    MCChains& operator=(MCChains const&) = delete;

    // The set's label, from the library's resources; empty when the string is missing.
    virtual CString Label() = 0;

    MCChainType Type() const { return m_type; }
    // The held list; null when the set is empty.
    CHAIN* HeldChains() const { return m_chains; }

    // Frees the held list, then takes what the host operation stores under the type (possibly nothing).
    void RetrieveFromOp(int32_t opId);
    // Removes the operation's chains of the type, then attaches the held ones (if any) under string 98.
    // False, with a failed step in the log, when the removal or the attach fails: the operation may then have
    // lost its chains of the type.
    bool SaveToOp(int32_t opId);
    // Frees the held list, takes the given one as the set's own, and stores it as SaveToOp does.
    bool SetChains(CHAIN* chains, int32_t opId);
    // Frees the held list; the operation's stored chains stay.
    void FreeChains();

protected:
    ~MCChains();
    // The label text of the id, loaded under the library's resources.
    static CString LoadLabel(int32_t id);

    // MCAMOp counts, compares and links the list itself.
    friend class MCAMOp;
    CHAIN* m_chains = nullptr;
    int32_t m_labelId;
    MCChainType m_type;
};

class DRAVINGENERIC_EXPORT MCDriveChains : public MCChains
{
public:
    MCDriveChains() : MCChains(MCChainType::drive, 329) {}
    CString Label() override { return LoadLabel(329); }
    // No list without chains, else one list of the chains as 3-D profiles in the plane.
    std::vector<ProfileList> MakeProfiles(int32_t planeId, double tol) const;
};

class DRAVINGENERIC_EXPORT MCSpineGuideChains : public MCChains
{
public:
    MCSpineGuideChains() : MCChains(MCChainType::spineGuide, 239) {}
    CString Label() override { return LoadLabel(239); }
    // One list of one open profile from the first chain (world coordinates), else none and `failed`.
    std::vector<ProfileList> MakeProfiles(double tol, bool& failed) const;
};

class DRAVINGENERIC_EXPORT MCOutlineChains : public MCChains
{
public:
    MCOutlineChains() : MCChains(MCChainType::outline, 198) {}
    CString Label() override { return LoadLabel(198); }
    std::vector<ProfileList> MakeProfiles(int32_t planeId, double tol) const;
};

class DRAVINGENERIC_EXPORT MCStartLineChains : public MCChains
{
public:
    MCStartLineChains() : MCChains(MCChainType::startLine, 181) {}
    CString Label() override { return LoadLabel(181); }
    // Always one list: the chains in world coordinates, mapped into the plane.
    std::vector<ProfileList> MakeProfiles(VectorEnt::Matrix3 const& plane, VectorEnt const& origin, double tol) const;
};

class DRAVINGENERIC_EXPORT MCContainmentChains : public MCChains
{
public:
    MCContainmentChains() : MCChains(MCChainType::containment, 98) {}
    CString Label() override { return LoadLabel(98); }
    // Always one list: the chains that convert, flat in the plane's view at Z 0.
    std::vector<ProfileList> MakeProfiles(int32_t planeId) const;
};

class DRAVINGENERIC_EXPORT MCStartPoints : public MCChains
{
public:
    MCStartPoints() : MCChains(MCChainType::startPoints, 302) {}
    CString Label() override { return LoadLabel(302); }
    std::vector<ProfileList> MakeProfiles(VectorEnt::Matrix3 const& plane, VectorEnt const& origin, double tol) const;
};

class DRAVINGENERIC_EXPORT MCSuppressantChains : public MCChains
{
public:
    MCSuppressantChains() : MCChains(MCChainType::suppressant, 301) {}
    CString Label() override { return LoadLabel(301); }
    // The chains in pairs (outline, guide): one list per accepted pair of a closed flat outline, linearised,
    // and an open guide running upward in the plane. `failed` when no pair was accepted or an outline did
    // not convert.
    std::vector<ProfileList> MakeProfiles(int32_t planeId, VectorEnt::Matrix3 const& plane, VectorEnt const& origin,
                                          double tol, bool& failed) const;
    // Appends the source mapped by M (p becomes p * M + origin) to the target as exactly continuous lines,
    // arcs linearised at a chord of 0.05; the source's lines are mapped in place. Any other entity leaves the
    // target unchanged. Whether the target then holds an entity.
    static bool MapGuide(Profile& source, Profile& target, VectorEnt::Matrix3 const& m, VectorEnt const& origin);
};
