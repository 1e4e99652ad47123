/*
 * Checks values before they enter an instruction: a refused value returns false and leaves the
 * field as it was.
 */
#include "Baskel/Toolpath/TpInstruction.h"

TpInstruction::~TpInstruction() = default;

bool TpComment::SetComment(CString const& text)
{
    if (text.GetLength() < 1)
        return false;
    comment = text;
    return true;
}

bool TpLaserPower::SetLaserPower(double power)
{
    // Written as a negated comparison because NaN fails every ordering test: "power < 0.0" would
    // let it through.
    if (!(power >= 0.0))
        return false;
    laserPower = power;
    return true;
}

bool TpMaterialDwell::SetDwellTime(double time)
{
    if (!(time >= 0.0))
        return false;
    dwellTime = time;
    return true;
}

bool TpStartOfSection::SetSliceNumber(int number)
{
    if (number < 0)
        return false;
    sliceNumber = number;
    return true;
}

bool TpStartOfSection::SetSurfaceNumber(int number)
{
    if (number < 0)
        return false;
    surfaceNumber = number;
    return true;
}

void TpStartOfSection::Transform(mathkit::Matrix<3, 3, double> m)
{
    // The view mapping without an origin is exactly M·v.
    firstPosition = firstPosition.MapToView(m, VectorEnt());
    // The normal is not rescaled, so it keeps its length only if M is a rotation.
    sliceNormal = sliceNormal.MapToView(m, VectorEnt());
}
