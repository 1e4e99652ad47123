#pragma once
// A merged operation: the host's record of it and the merge parameters kept in the record's 3000-byte
// parameter area. One lives for one entry call; the host's record is the lasting state.
#include "Ulmarin/ConcurrentOpParams.h"

#include "platform/host/sdk/Operations.h"

#include <cstddef>
#include <cstdint>

// The layout of the parameter area, little-endian, each field right after the one before.
namespace MergeArea
{
inline constexpr std::size_t Size = OpBytes::ParameterAreaEnd - OpBytes::ParameterAreaBegin;
inline constexpr std::size_t ApplyFlag = 0;
inline constexpr std::size_t LowerZ = 1;
inline constexpr std::size_t UpperZ = 9;
inline constexpr std::size_t Count = 17;
inline constexpr std::size_t Ids = 25;
inline constexpr std::size_t IdCapacity = (Size - Ids) / sizeof(int32_t);

static_assert(Size == 3000);
static_assert(LowerZ == ApplyFlag + sizeof(uint8_t));
static_assert(UpperZ == LowerZ + sizeof(double));
static_assert(Count == UpperZ + sizeof(double));
static_assert(Ids == Count + sizeof(int64_t));
static_assert(IdCapacity == 743);
} // namespace MergeArea

class ConcurrentCHookOp
{
public:
    // The host's current operation with the parameters its area holds; Valid() tells whether the area was
    // read whole.
    ConcurrentCHookOp();
    // A new merged operation for the parameters, added to the host (Create).
    explicit ConcurrentCHookOp(ConcurrentOpParams const& params);
    ConcurrentCHookOp(ConcurrentCHookOp const&) = default;
    ConcurrentCHookOp& operator=(ConcurrentCHookOp const&) = default;
    virtual ~ConcurrentCHookOp() = default;

    // Stores the parameters in the record and the record in the host; Valid() becomes the success.
    void Save();
    // Rebuilds the merged NCI into the current operation's.
    void Regen();
    void WriteParamArea();
    bool ReadParamArea();

    bool operator==(ConcurrentCHookOp const& other) const;
    bool operator!=(ConcurrentCHookOp const& other) const { return !(*this == other); }

    ConcurrentOpParams& Params() { return m_params; }
    ConcurrentOpParams const& Params() const { return m_params; }
    bool Valid() const { return m_valid; }
    void SetValid(bool valid) { m_valid = valid; }
    operation& Record() { return m_op; }
    operation const& Record() const { return m_op; }

private:
    void Create(ConcurrentOpParams const& params);
    uint8_t* Area() { return reinterpret_cast<uint8_t*>(&m_op) + OpBytes::ParameterAreaBegin; }
    uint8_t const* Area() const { return reinterpret_cast<uint8_t const*>(&m_op) + OpBytes::ParameterAreaBegin; }
    // Stores the record in the host's list and makes it the current operation.
    bool StoreRecord();

    ConcurrentOpParams m_params;
    bool m_valid = false;
    operation m_op{};
};
