#pragma once
// The chain sets of an operation: one list of host chains per chain type, owned by its set, stored with the
// host operation under the type, fetched back and freed. The set classes fix their type and label.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/host/sdk/Chains.h"
#include "platform/ui/CString.h"

#include <cstdint>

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
};

class DRAVINGENERIC_EXPORT MCSpineGuideChains : public MCChains
{
public:
    MCSpineGuideChains() : MCChains(MCChainType::spineGuide, 239) {}
    CString Label() override { return LoadLabel(239); }
};

class DRAVINGENERIC_EXPORT MCOutlineChains : public MCChains
{
public:
    MCOutlineChains() : MCChains(MCChainType::outline, 198) {}
    CString Label() override { return LoadLabel(198); }
};

class DRAVINGENERIC_EXPORT MCStartLineChains : public MCChains
{
public:
    MCStartLineChains() : MCChains(MCChainType::startLine, 181) {}
    CString Label() override { return LoadLabel(181); }
};

class DRAVINGENERIC_EXPORT MCContainmentChains : public MCChains
{
public:
    MCContainmentChains() : MCChains(MCChainType::containment, 98) {}
    CString Label() override { return LoadLabel(98); }
};

class DRAVINGENERIC_EXPORT MCStartPoints : public MCChains
{
public:
    MCStartPoints() : MCChains(MCChainType::startPoints, 302) {}
    CString Label() override { return LoadLabel(302); }
};

class DRAVINGENERIC_EXPORT MCSuppressantChains : public MCChains
{
public:
    MCSuppressantChains() : MCChains(MCChainType::suppressant, 301) {}
    CString Label() override { return LoadLabel(301); }
};
