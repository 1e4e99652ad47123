#pragma once
// The numbers of the NCI text: a double as std::to_chars writes it in general form at precision 10 (printf's
// %.10g), character for character, made without to_chars for the usual coordinates and feeds.

#include <cstdint>
#include <cstring>

// Writes the number from `to` (room for 32 characters) and answers the end.
char* NciNumberText(char* to, double value);

// The texts of the numbers written last, kept by their bits: the lines of an NCI text say most numbers again
// (a move's axis stands over its tip at the same x and y, a layer's moves share its height, their feed and
// their unit vectors, a fill line's moves one coordinate), and a number written before is copied rather than
// made. One slot a number's bits pick, the last number there kept; the characters are NciNumberText's.
class NciNumberTexts
{
public:
    // NciNumberText's characters from `to` (room for 32), and their end.
    char* Write(char* to, double value)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Slot& slot = m_slots[(bits * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits)];
        if (slot.size == 0 || slot.bits != bits)
        {
            char* const end = NciNumberText(slot.text, value);
            slot.size = static_cast<std::uint8_t>(end - slot.text);
            slot.bits = bits;
        }
        std::memcpy(to, slot.text, sizeof slot.text);
        return to + slot.size;
    }

private:
    static constexpr int kSlotBits = 6;
    struct Slot
    {
        std::uint64_t bits = 0;
        // 0: nothing kept yet (every number has a character).
        std::uint8_t size = 0;
        char text[32];
    };
    Slot m_slots[1 << kSlotBits];
};
