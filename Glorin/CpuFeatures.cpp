/*
 * Collects the processor's CPUID leaves, vendor, brand and enabled register state, and derives
 * from them which instruction sets can run and which to choose. Reading fills the leaves first,
 * since the feature words and the check before XGETBV are taken from them. The choice then tests a
 * requested set and falls back to autodetection.
 */
#include "Glorin/CpuFeatures.h"

#include <cpuid.h>

#include <cstring>

namespace
{
constexpr std::uint32_t kEcxFma = 1u << 12;
constexpr std::uint32_t kEcxOsxsave = 1u << 27;
constexpr std::uint32_t kEcxAvx = 1u << 28;
constexpr std::uint32_t kEbxAvx2 = 1u << 5;
constexpr std::uint32_t kEbxAvx512f = 1u << 16;
// Bits 1 and 2 of the enabled state stand for XMM and YMM; bits 5 to 7 below add the AVX-512
// registers. A set needs all bits of its mask.
constexpr std::uint64_t kXmmYmmState = 0x6;
constexpr std::uint64_t kZmmState = 0xE0;

CpuFeatures::Registers CpuidLeaf(std::uint32_t leaf)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    __cpuid_count(leaf, 0, a, b, c, d);
    return {a, b, c, d};
}

// XGETBV is an illegal instruction unless OSXSAVE is set, so the caller has to check that bit
// first.
std::uint64_t ReadEnabledState()
{
    std::uint32_t low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (static_cast<std::uint64_t>(high) << 32) | low;
}
} // namespace

char const* InstructionSetName(int set)
{
    switch (set)
    {
    case InstructionSetAVX:
        return "AVX";
    case InstructionSetAVX2:
        return "AVX2";
    case InstructionSetAVX512F:
        return "AVX512F";
    default:
        return "SSE2";
    }
}

CpuFeatures CpuFeatures::Read()
{
    CpuFeatures f;
    Registers const first = CpuidLeaf(0);
    f.highestLeaf = first[0];
    for (std::uint32_t leaf = 0; leaf <= f.highestLeaf; ++leaf)
        f.leaves.push_back(CpuidLeaf(leaf));
    // The vendor text lies in EBX, EDX, ECX in that order, hence the indices 1, 3, 2. The 13th
    // byte stays zero and ends the string.
    char vendor[13] = {};
    std::memcpy(vendor, &first[1], 4);
    std::memcpy(vendor + 4, &first[3], 4);
    std::memcpy(vendor + 8, &first[2], 4);
    f.vendor = vendor;
    f.intel = f.vendor == "GenuineIntel";
    f.amd = f.vendor == "AuthenticAMD";
    f.highestExtendedLeaf = CpuidLeaf(0x80000000u)[0];
    // The upper bound limits the loop to 256 leaves, whatever the processor reports as its
    // highest.
    for (std::uint32_t leaf = 0x80000000u; leaf <= f.highestExtendedLeaf && leaf < 0x80000100u; ++leaf)
        f.extendedLeaves.push_back(CpuidLeaf(leaf));
    // The brand is 48 bytes over leaves 0x80000002 to 0x80000004, which are entries 2 to 4 of the
    // list, so all three must have been read.
    if (f.highestExtendedLeaf >= 0x80000004u)
    {
        char brand[49] = {};
        for (std::uint32_t k = 0; k < 3; ++k)
            std::memcpy(brand + 16 * k, f.extendedLeaves[2 + k].data(), 16);
        f.brand = brand;
    }
    if (f.Leaf1Ecx() & kEcxOsxsave)
        f.enabledState = ReadEnabledState();
    return f;
}

CpuFeatures const& CpuFeatures::Process()
{
    static CpuFeatures const features = Read();
    return features;
}

// A leaf that was not read gives 0, so its features count as absent.
std::uint32_t CpuFeatures::Leaf1Ecx() const
{
    return highestLeaf >= 1 && leaves.size() > 1 ? leaves[1][2] : 0;
}

std::uint32_t CpuFeatures::Leaf7Ebx() const
{
    return highestLeaf >= 7 && leaves.size() > 7 ? leaves[7][1] : 0;
}

bool CpuFeatures::Runs(int set) const
{
    std::uint32_t const ecx = Leaf1Ecx();
    bool const avxState = (ecx & kEcxOsxsave) != 0 && (enabledState & kXmmYmmState) == kXmmYmmState;
    bool const avx = avxState && (ecx & kEcxAvx) != 0;
    switch (set)
    {
    case InstructionSetSSE2:
        return true;
    case InstructionSetAVX:
        return avx;
    case InstructionSetAVX2:
        // Every processor with AVX512F has AVX2; the bits are taken as the choice always took them.
        return avx && (ecx & kEcxFma) != 0 && (Leaf7Ebx() & (kEbxAvx2 | kEbxAvx512f)) != 0;
    case InstructionSetAVX512F:
        return avx && (enabledState & kZmmState) == kZmmState && (Leaf7Ebx() & kEbxAvx512f) != 0;
    default:
        return false;
    }
}

int CpuFeatures::Autodetect() const
{
    // Tried from the best down, so the first set that runs is the answer.
    if (Runs(InstructionSetAVX2))
        return InstructionSetAVX2;
    if (Runs(InstructionSetAVX))
        return InstructionSetAVX;
    return InstructionSetSSE2;
}

int ChooseInstructionSet(int backendItem, CpuFeatures const& features)
{
    // Item 3, for example, is set 2, AVX2. Item 4 can return AVX512F if it runs here, which
    // autodetection does not.
    int const chosen = backendItem - 1;
    return backendItem != 0 && features.Runs(chosen) ? chosen : features.Autodetect();
}
