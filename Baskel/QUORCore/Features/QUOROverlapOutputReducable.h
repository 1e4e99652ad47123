#pragma once
// Reduces the material output where a large-format pass lies against passes laid before it: by stacking
// number (the count of passes side by side, found from the earlier passes of the section) or by pass number.
// Writes reduction on/off instructions around the moves. Mixed into the large-format toolpaths.
#include "Baskel/QUORCore/QUORCoreExport.h"

#include <cstdint>
#include <memory>

class PointList;
class TpSection;
class TpSegment;

class QUORCORE_EXPORT QUOROverlapOutputReducable
{
public:
    QUOROverlapOutputReducable(double meltOverlapOutput, double cornerOutputReduction, int minReducedPassNum);
    QUOROverlapOutputReducable(QUOROverlapOutputReducable const&) = default;
    QUOROverlapOutputReducable& operator=(QUOROverlapOutputReducable const&) = default;

    // Gives the moves their stacking numbers (or, without a bead width, writes the instructions by pass
    // number).
    void ApplyMeltReduction(TpSection& section, double beadWidth) const;
    void AddMeltReductionInstructionsByStackingNumber(TpSection& section) const;
    void ApplyMeltReductionOnSpecifiedPasses(TpSection& section) const;

private:
    void ApplyBoundaryMeltReductionOn1stPass(TpSection& section, double beadWidth) const;
    void ApplyBoundaryMeltReductionOn2ndorGreaterPass(TpSection& section, double beadWidth) const;
    void SimplifyCorners(std::shared_ptr<TpSegment> segment, double beadWidth,
                         PointList const& corners) const;
    void CombineSimilarStackingNumberMoves(std::shared_ptr<TpSegment> segment, double beadWidth) const;
    void WriteInstructions(TpSection& section, bool byStackingNumber) const;

    double m_factor = 3.0;
    double m_meltOverlapOutput;
    double m_cornerOutputReduction;
    int32_t m_stackingCap;
    double m_cornerAngle = 0.08726646259971647;
    int32_t m_minReducedPassNum;
    int32_t m_flag = 0;
};
