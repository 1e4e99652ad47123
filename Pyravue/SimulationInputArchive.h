#pragma once
// The reading side of the simulation file: cereal's binary archive format, read from memory with every count
// checked against the bytes that are left, so that a damaged or foreign file raises an error instead of
// asking for unbounded memory: lists of numbers and texts must fit in the rest of the file, and lists of
// records grow with the records really read, never with the count the file claims. A later reference to a
// record resolves to the record read first under its id, and only as the class it was read as: cereal alone
// would cast it to whatever class the reference names. What the records and texts take in memory is counted
// as they are read: past twice the file's size and 16 MiB the file is refused, so that a file of tiny records
// (null ones take 4 bytes each, in memory a pointer and its share of the list) cannot cost many times its size.
#include <cereal/cereal.hpp>
#include <cereal/types/memory.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

class SimulationInputArchive
    : public cereal::InputArchive<SimulationInputArchive, cereal::AllowEmptyClassElision>
{
public:
    SimulationInputArchive(char const* data, std::size_t size)
        : cereal::InputArchive<SimulationInputArchive, cereal::AllowEmptyClassElision>(this), m_data(data),
          m_size(size), m_budget(2 * static_cast<std::uint64_t>(size) + (std::uint64_t(16) << 20))
    {
    }

    // Counts memory the job takes for what was just read; past the budget the file is refused.
    void Charge(std::uint64_t bytes)
    {
        m_charged += bytes;
        if (m_charged > m_budget)
            throw cereal::Exception("the records before byte " + std::to_string(m_offset) +
                                    " would take more than " + std::to_string(m_budget) +
                                    " bytes of memory, twice the file's size and 16 MiB");
    }

    void loadBinary(void* const out, std::size_t size)
    {
        if (size > m_size - m_offset)
            throw cereal::Exception("the file ends early, at byte " + std::to_string(m_size));
        if (size > 0)
            std::memcpy(out, m_data + m_offset, size);
        m_offset += size;
    }

    std::size_t Remaining() const { return m_size - m_offset; }
    std::size_t Offset() const { return m_offset; }

    // A record at its first appearance, under its id with the new-record bit cleared.
    void RegisterRecord(std::uint32_t const id, std::type_index const type, std::shared_ptr<void> record)
    {
        if (!m_records.try_emplace(id, type, std::move(record)).second)
            throw cereal::Exception("record " + std::to_string(id) + " appears twice");
    }

    // The record read earlier under id, when it is of the class the reference asks for.
    std::shared_ptr<void> EarlierRecord(std::uint32_t const id, std::type_index const type) const
    {
        if (id == 0)
            return nullptr;
        auto const found = m_records.find(id);
        if (found == m_records.end())
            throw cereal::Exception("record " + std::to_string(id) + " is referred to before it appears");
        if (found->second.first != type)
            throw cereal::Exception("record " + std::to_string(id) + " is referred to as another class");
        return found->second.second;
    }

private:
    std::unordered_map<std::uint32_t, std::pair<std::type_index, std::shared_ptr<void>>> m_records;
    char const* m_data;
    std::size_t m_size;
    std::size_t m_offset = 0;
    std::uint64_t m_budget;
    std::uint64_t m_charged = 0;
};

// What a record of a list takes in memory besides its list slot: a shared record its object and the
// control block (a derived record is larger; a list of them is charged for the base).
template <class T> struct SimulationRecordBytes
{
    static constexpr std::size_t value = 0;
};
template <class U> struct SimulationRecordBytes<std::shared_ptr<U>>
{
    static constexpr std::size_t value = sizeof(U) + 32;
};

template <class T>
inline std::enable_if_t<std::is_arithmetic_v<T>> CEREAL_LOAD_FUNCTION_NAME(SimulationInputArchive& ar, T& t)
{
    if constexpr (std::is_same_v<T, bool>)
    {
        // Any byte other than 0 reads as true; a bool is never loaded from an arbitrary byte pattern.
        std::uint8_t byte = 0;
        ar.loadBinary(&byte, 1);
        t = byte != 0;
    }
    else
        ar.loadBinary(std::addressof(t), sizeof(t));
}

template <class T>
inline void CEREAL_LOAD_FUNCTION_NAME(SimulationInputArchive& ar, cereal::NameValuePair<T>& t)
{
    ar(t.value);
}

template <class T> inline void CEREAL_LOAD_FUNCTION_NAME(SimulationInputArchive& ar, cereal::SizeTag<T>& t)
{
    ar(t.size);
    // Every element of a list or string takes at least one byte of the file.
    if (t.size > ar.Remaining())
        throw cereal::Exception("a count of " + std::to_string(t.size) + " at byte " +
                                std::to_string(ar.Offset() - sizeof(t.size)) +
                                " exceeds the rest of the file");
}

template <class T>
inline void CEREAL_LOAD_FUNCTION_NAME(SimulationInputArchive& ar, cereal::BinaryData<T>& bd)
{
    ar.loadBinary(bd.data, static_cast<std::size_t>(bd.size));
}

// The count of a list whose elements take `bytes` each in the file; beyond the rest of the file it is
// refused.
inline std::size_t CountOfSized(SimulationInputArchive& ar, std::size_t bytes)
{
    cereal::size_type size = 0;
    ar(cereal::make_size_tag(size));
    if (size > ar.Remaining() / bytes)
        throw cereal::Exception("a list of " + std::to_string(size) + " elements of " +
                                std::to_string(bytes) + " bytes at byte " +
                                std::to_string(ar.Offset() - sizeof(size)) + " exceeds the rest of the file");
    return static_cast<std::size_t>(size);
}

template <class T, class A>
requires(std::is_arithmetic_v<T> &&
         !std::is_same_v<T, bool>) inline void CEREAL_LOAD_FUNCTION_NAME(SimulationInputArchive& ar,
                                                                         std::vector<T, A>& list)
{
    list.resize(CountOfSized(ar, sizeof(T)));
    ar.loadBinary(list.data(), list.size() * sizeof(T));
}

// Records take a size of their own in memory: the list grows as they are read.
template <class T, class A>
requires(!std::is_arithmetic_v<T>) inline void CEREAL_LOAD_FUNCTION_NAME(SimulationInputArchive& ar,
                                                                         std::vector<T, A>& list)
{
    cereal::size_type size = 0;
    ar(cereal::make_size_tag(size));
    list.clear();
    for (cereal::size_type i = 0; i < size; ++i)
    {
        // The slot twice over: a growing list may hold twice the room it uses.
        ar.Charge(2 * sizeof(T) + SimulationRecordBytes<T>::value);
        ar(list.emplace_back());
    }
}

template <class CharT, class Traits, class Alloc>
inline void CEREAL_LOAD_FUNCTION_NAME(SimulationInputArchive& ar,
                                      std::basic_string<CharT, Traits, Alloc>& text)
{
    text.resize(CountOfSized(ar, sizeof(CharT)));
    // The text and the wide copy the job keeps of it.
    ar.Charge(3 * text.size() * sizeof(CharT));
    ar.loadBinary(text.data(), text.size() * sizeof(CharT));
}

// Records through shared pointers: registered with their class at the first appearance, looked up with it
// at a later reference. Polymorphic records arrive here with the class their name gives.
template <class T>
inline void CEREAL_LOAD_FUNCTION_NAME(SimulationInputArchive& ar,
                                      cereal::memory_detail::PtrWrapper<std::shared_ptr<T>&>& wrapper)
{
    using Record = std::remove_const_t<T>;
    std::uint32_t id = 0;
    ar(id);
    if (id & cereal::detail::msb_32bit)
    {
        std::shared_ptr<Record> record(cereal::detail::Construct<Record, SimulationInputArchive>::load_andor_construct());
        ar.RegisterRecord(id & ~cereal::detail::msb_32bit, typeid(Record), record);
        ar(*record);
        wrapper.ptr = std::move(record);
    }
    else
        wrapper.ptr = std::static_pointer_cast<T>(ar.EarlierRecord(id, typeid(Record)));
}

CEREAL_REGISTER_ARCHIVE(SimulationInputArchive)
