#pragma once
// Passes laid beside open or closed outline chains rather than filling a region: for every chain a number of
// offset passes at a fixed step on one side, smoothed and thinned, their lines tagged with the pass number,
// then reversed, closed, alternated and linked as the settings ask. The deriving classes build the section
// after GenerateToolpathInstructions has prepared the passes, and supply Clone.
#include "Baskel/Features/ExtensionBridgeable.h"
#include "Baskel/Features/OpenPassCloseable.h"
#include "Baskel/Features/Smoothable.h"
#include "Baskel/Features/StartStopOverlapAdjustable.h"
#include "Baskel/Strategies/OutlineToolpathParams.h"
#include "Baskel/Strategies/Toolpath.h"

#include <memory>
#include <vector>

class BASKEL_EXPORT OutlineToolpath : public Toolpath,
                                      public Smoothable,
                                      public StartStopOverlapAdjustable,
                                      public ExtensionBridgeable,
                                      public OpenPassCloseable
{
public:
    OutlineToolpath(OutlineToolpathParams const& params, bool reversePassDirections, bool reversePassOrder,
                    double chordTolerance, double smoothingTolerance);
    // Without the backup.
    OutlineToolpath(OutlineToolpath const& other);
    ~OutlineToolpath() override;

    // Appends the passes of every chain of an outline seed geometry to the toolpath geometry.
    void MakeBeadPaths(SeedGeometry const& seed) override;
    // Keeps a backup, turns bridge arcs into lines and applies the start/stop overlap; the section itself is
    // returned unchanged.
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override;

    // The passes of one chain, pass after pass, numbered from 1.
    ProfileList MakeChainPasses(Profile const& chain);

    void SaveBackUpBeforeStartStopOverlap();
    // Points the geometry at the backup list itself.
    void ResetToBeforeStartStopOverlap();
    std::shared_ptr<ProfileList> GetBackup() const { return m_beadPathsBackup; }

    // Replaces every bridge arc of the profile by bridge lines within the chord tolerance.
    void ConvertBridgeArcsToLines(Profile& profile) const;

protected:
    OutlineToolpathParams const& m_params;
    bool m_reversePassDirections;
    bool m_reversePassOrder;
    std::shared_ptr<ProfileList> m_beadPathsBackup;
    double m_chordTolerance;
};
