#pragma once
// The settings of the hatch raft: the size of the square patches, the fill angle of the first patches, the
// overlap of beads across patch borders, and a grid laid over the region or placed by the user.
#include "Baskel/Strategies/ToolpathParams.h"

class BASKEL_EXPORT HatchRaftToolpathParams : public ToolpathParams
{
public:
    static std::wstring const className;

    HatchRaftToolpathParams(bool metric, ControllerParams const& controller);
    HatchRaftToolpathParams(HatchRaftToolpathParams const&) = default;
    ~HatchRaftToolpathParams() override;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    double PatchSize() const { return patchSize; }
    // Only a positive size is stored: the grid is counted in patches of this size.
    bool SetPatchSize(double size);
    double MinOverlap(bool percent) const { return percent ? minOverlap * 100.0 : minOverlap; }
    void SetMinOverlap(double value, bool percent) { minOverlap = percent ? value / 100.0 : value; }
    double StartingFillAngle() const { return startingFillAngle; }
    void SetStartingFillAngle(double degrees) { startingFillAngle = degrees; }
    double StartingX() const { return startingX; }
    void SetStartingX(double x) { startingX = x; }
    double StartingY() const { return startingY; }
    void SetStartingY(double y) { startingY = y; }
    double MinWidth() const { return minWidth; }
    void SetMinWidth(double value) { minWidth = value; }
    double MinHeight() const { return minHeight; }
    void SetMinHeight(double value) { minHeight = value; }
    bool UserDefined() const { return userDefined; }
    void SetUserDefined(bool on) { userDefined = on; }
    bool MinimizePatches() const { return minimizePatches; }
    void SetMinimizePatches(bool on) { minimizePatches = on; }
    bool DoTrim() const { return doTrim; }
    void SetDoTrim(bool on) { doTrim = on; }

protected:
    bool doTrim = false;
    bool minimizePatches = true;
    bool userDefined = false;
    double minWidth;
    double minHeight;
    double startingX = 0.0;
    double startingY = 0.0;
    double patchSize;
    // A ratio of the bead width.
    double minOverlap = 0.0;
    // Degrees.
    double startingFillAngle = 0.0;
};
