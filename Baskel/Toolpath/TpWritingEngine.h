#pragma once
// Words for points and flag values of the toolpath writers.
#include "Baskel/BaskelExport.h"
#include "Baskel/Toolpath/TpLayer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Flag values of a contour: 1 corner, 2 side overlap.
class BASKEL_EXPORT ContourFlags
{
public:
    ContourFlags() = default;
    explicit ContourFlags(std::vector<int32_t> values) : flags(std::move(values)) {}

    std::vector<int32_t> flags;
};

enum class ControlFlags : int32_t
{
    feedOn = 1,
    laserOn = 2,
    laserOff = 3,
    feedOff = 4,
};

// The writers' position of a move together with its pass kind (not TpMovement::PathPosition).
enum class PathPosition : int32_t
{
    approachBdry = 1,
    approachFill = 2,
    leadInBdry = 3,
    leadInFill = 4,
    midContourBdry = 5,
    midContourFill = 6,
    endOfContourBdry = 7,
    endOfContourFill = 8,
    leadOutBdry = 9,
    leadOutFill = 10,
};

using TpLayerList = std::vector<std::shared_ptr<TpLayer>>;

// The "%f" and "%lld" texts of numbers (what std::to_wstring gives), made without printf: the
// wide-character printf behind std::to_wstring converts its format per call, and a toolpath has millions of
// numbers. FixedChars writes into `digits` (at least FixedCharsSize characters) and answers the end of the
// text; below 1e12 it works the rounded millionths out exactly in integers (to_chars's fixed form takes
// several times as long), beyond that it is std::to_chars.
inline constexpr std::size_t FixedCharsSize = 400;
BASKEL_EXPORT char* FixedChars(char* digits, double value);
BASKEL_EXPORT std::wstring FixedText(double value);
// FixedText's text, appended to `text`.
BASKEL_EXPORT void AppendFixedText(std::wstring& text, double value);
BASKEL_EXPORT std::wstring IntegerText(long long value);

class BASKEL_EXPORT TpWritingEngine
{
public:
    // The caller keeps the layers alive.
    TpWritingEngine(int32_t operationId, TpLayerList const& layers);
    ~TpWritingEngine() = default;

    // "( x, y, z)" in the %f form.
    std::wstring GetVectorEnt(VectorEnt const& v) const;
    std::wstring GetPoint(VectorEnt const& p) const { return GetVectorEnt(p); }
    std::wstring GetPassTypeFlag(PassTypeFlag flag) const;
    // Each known flag's word followed by a blank; unknown values give the blank alone.
    std::wstring GetContourFlags(ContourFlags flags) const;
    std::wstring GetControlFlags(ControlFlags flag) const;
    std::wstring GetPathPosition(PathPosition position) const;
    // Writes nothing.
    bool WriteOutSection(TpSection section);
    bool GenerateToolpath();

    TpLayerList const& layers;
    int32_t operationId;
};
