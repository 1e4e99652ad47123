#pragma once
// The instruction vocabulary of generated toolpaths. Writers switch on the type code and read the public
// fields, so every kind keeps exactly its fields, codes and defaults.
#include "Baskel/BaskelExport.h"
#include "Baskel/Toolpath/ToolpathType.h"
#include "Tivu/VectorEnt.h"
#include "platform/ui/CString.h"

#include <cstdint>

// Which kind of pass a segment belongs to; values other than these two have no word.
enum class PassTypeFlag : int32_t
{
    boundaryPass = 0,
    fillPass = 2,
};

enum class TpInstructionType : int32_t
{
    none = -1,
    headerInfo = 0,
    comment = 1,
    linearMove = 2,
    toolOnOff = 3,
    laserPower = 4,
    materialFeedOnOff = 5,
    materialDwell = 6,
    startOfSection = 7,
    endOfSection = 8,
    outputReductionOnOff = 9,
    tangentialFollowing = 10,
};

// Only state 2 is ever produced; the NCI writer emits its tangential-following marker for it alone.
enum class TanFollowState : int32_t
{
    none = 0,
    follow = 2,
};

class BASKEL_EXPORT TpInstruction
{
public:
    TpInstruction() = default;
    TpInstruction(TpInstruction const&) = default;
    TpInstruction& operator=(TpInstruction const&) = default;
    virtual ~TpInstruction();

    TpInstructionType Type() const { return instructionType; }
    void SetInstructionType(TpInstructionType type) { instructionType = type; }

    TpInstructionType instructionType = TpInstructionType::none;
};

class BASKEL_EXPORT TpHeaderInfo : public TpInstruction
{
public:
    TpHeaderInfo() { instructionType = TpInstructionType::headerInfo; }
};

class BASKEL_EXPORT TpComment : public TpInstruction
{
public:
    TpComment() { instructionType = TpInstructionType::comment; }
    explicit TpComment(CString text) : comment(std::move(text))
    {
        instructionType = TpInstructionType::comment;
    }

    // An empty text is refused and the old one kept.
    bool SetComment(CString const& text);
    CString Comment() const { return comment; }

    CString comment;
    // Set while the text waits for the whole toolpath (the layer count, the toolpath's limits); the text
    // stands for the final one in its first words alone (see TpLayerConsumer).
    bool pending = false;
};

class BASKEL_EXPORT TpToolOnOff : public TpInstruction
{
public:
    explicit TpToolOnOff(bool on_) : on(on_) { instructionType = TpInstructionType::toolOnOff; }

    bool on;
};

class BASKEL_EXPORT TpLaserPower : public TpInstruction
{
public:
    TpLaserPower() { instructionType = TpInstructionType::laserPower; }
    explicit TpLaserPower(double power) : laserPower(power)
    {
        instructionType = TpInstructionType::laserPower;
    }

    double LaserPower() const { return laserPower; }
    // Negative values and NaN are refused.
    bool SetLaserPower(double power);

    double laserPower = 0.0;
};

class BASKEL_EXPORT TpMaterialFeedONOFF : public TpInstruction
{
public:
    explicit TpMaterialFeedONOFF(bool on_) : on(on_)
    {
        instructionType = TpInstructionType::materialFeedOnOff;
    }

    bool on;
};

class BASKEL_EXPORT TpMaterialDwell : public TpInstruction
{
public:
    TpMaterialDwell() { instructionType = TpInstructionType::materialDwell; }
    explicit TpMaterialDwell(int time) : dwellTime(static_cast<double>(time))
    {
        instructionType = TpInstructionType::materialDwell;
    }

    double DwellTime() const { return dwellTime; }
    // Negative values and NaN are refused.
    bool SetDwellTime(double time);

    double dwellTime = 0.0;
};

class BASKEL_EXPORT TpStartOfSection : public TpInstruction
{
public:
    TpStartOfSection() { instructionType = TpInstructionType::startOfSection; }

    int32_t SliceNumber() const { return sliceNumber; }
    int32_t SurfaceNumber() const { return surfaceNumber; }
    // Numbers count from 0; -1 (no number) cannot be set back.
    bool SetSliceNumber(int number);
    bool SetSurfaceNumber(int number);
    VectorEnt const& FirstPosition() const { return firstPosition; }
    void SetFirstPosition(VectorEnt const& p) { firstPosition = p; }
    VectorEnt const& SliceNormal() const { return sliceNormal; }
    void SetSliceNormal(VectorEnt const& n) { sliceNormal = n; }
    // Both vectors become M·v (rows of M against the vector); nothing is translated.
    void Transform(mathkit::Matrix<3, 3, double> m);

    int32_t sliceNumber = -1;
    int32_t surfaceNumber = -1;
    VectorEnt firstPosition;
    VectorEnt sliceNormal;
};

class BASKEL_EXPORT TpEndOfSection : public TpInstruction
{
public:
    TpEndOfSection() { instructionType = TpInstructionType::endOfSection; }
};

// reduction is the fraction of output taken away; the NCI writer reads only it.
class BASKEL_EXPORT TpOutputReductionOnOff : public TpInstruction
{
public:
    TpOutputReductionOnOff(bool on_, double reduction_) : on(on_), reduction(reduction_)
    {
        instructionType = TpInstructionType::outputReductionOnOff;
    }

    bool on;
    double reduction;
};

class BASKEL_EXPORT TangentialFollowingCommand : public TpInstruction
{
public:
    explicit TangentialFollowingCommand(TanFollowState state_) : state(state_)
    {
        instructionType = TpInstructionType::tangentialFollowing;
    }

    TanFollowState state;
};
