#pragma once
// What the processor reports through CPUID, read once per process, and which engine builds it can run.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Engine builds by instruction set.
enum InstructionSet : int
{
    InstructionSetSSE2 = 0,
    InstructionSetAVX = 1,
    InstructionSetAVX2 = 2,
    InstructionSetAVX512F = 3,
};

// "SSE2", "AVX", "AVX2", "AVX512F"; any other number "SSE2".
char const* InstructionSetName(int set);

struct CpuFeatures
{
    using Registers = std::array<std::uint32_t, 4>; // EAX, EBX, ECX, EDX

    std::uint32_t highestLeaf = 0;
    std::vector<Registers> leaves; // standard leaves 0 to highestLeaf, sub-leaf 0
    std::string vendor;
    bool intel = false;
    bool amd = false;
    std::uint32_t highestExtendedLeaf = 0;
    std::vector<Registers> extendedLeaves; // 0x80000000 to highestExtendedLeaf
    std::string brand;
    // The register state the operating system saves (XGETBV 0); 0 when OSXSAVE is clear.
    std::uint64_t enabledState = 0;

    // Read from this processor once, on first use.
    static CpuFeatures const& Process();
    // From this processor, now.
    static CpuFeatures Read();

    std::uint32_t Leaf1Ecx() const;
    std::uint32_t Leaf7Ebx() const;

    // Whether code of the set runs here: the processor has its instructions and the operating system saves
    // the registers they use (AVX needs OSXSAVE and the XMM and YMM state; AVX2 code is built with FMA).
    bool Runs(int set) const;
    // The best build that runs here; never AVX512F, which is not among the builds.
    int Autodetect() const;
};

// The back-end choice of the options dialog: 0 autodetects, 1 to 4 name SSE2 to AVX512F. A set whose code
// does not run here autodetects too, so a build is never loaded to stop the host on an illegal instruction.
int ChooseInstructionSet(int backendItem, CpuFeatures const& features);
