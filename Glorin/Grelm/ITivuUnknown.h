#pragma once
// The minimal component model of the distance-field engine: objects hand out interfaces by 128-bit id and are
// destroyed through the virtual destructor of any of them.
#include <cstdint>
#include <cstring>

// 16 bytes laid out like a Windows GUID: a 32-bit, two 16-bit and eight 8-bit fields.
struct InterfaceId
{
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];

    friend bool operator==(InterfaceId const& a, InterfaceId const& b)
    {
        return std::memcmp(&a, &b, sizeof(InterfaceId)) == 0;
    }
};
static_assert(sizeof(InterfaceId) == 16);

class ITivuUnknown
{
public:
    static constexpr InterfaceId id{
        0xB9DB11FC, 0x75AC, 0x4E72, {0x8B, 0x06, 0xCF, 0x57, 0xC1, 0x2F, 0xAD, 0x93}};

    // The interface sub-object for iid, or null; valid exactly as long as the object, no reference counting.
    virtual void* lookup(InterfaceId const& iid) = 0;
    virtual ~ITivuUnknown() = default;
};

// Base of every object class: the root first, then the listed interfaces in order; lookup answers exactly
// those.
template <typename... Interfaces> class Implements : public ITivuUnknown, public Interfaces...
{
public:
    void* lookup(InterfaceId const& iid) override
    {
        if (iid == ITivuUnknown::id)
            return static_cast<ITivuUnknown*>(this);
        void* found = nullptr;
        ((found = (found == nullptr && iid == Interfaces::id) ? static_cast<Interfaces*>(this) : found), ...);
        return found;
    }
};

// Typed form of lookup for callers that know the interface they want.
template <typename Interface> Interface* lookupInterface(ITivuUnknown& object)
{
    return static_cast<Interface*>(object.lookup(Interface::id));
}
