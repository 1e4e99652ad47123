// The operation's miscellaneous values and its plane.
#include "Dravin/DravinGeneric/binding/MCAMOp.h"

#include "MCTivu/PlanesAndViews.h"
#include "platform/host/sdk/Globals.h"

#include <cmath>
#include <iterator>

// Keeps the operation's misc values in two lists that callers read and change by number, apart
// from the bound record. InitMiscValues fills the lists from the record, and until it has run each
// number reads as 0 and cannot be set. Changes reach the record only through WriteMiscValuesToOp.
// The plane id lives in the identity instead, and GetPlane turns it into an axis matrix.
void MCAMOp::InitMiscValues()
{
    // The large-format process always runs on the user's values.
    m_miscDefaults = std::wstring(ManufacturerToolCode().GetString()).find(L"QUOR") == std::wstring::npos &&
                     m_op.misc_flag == 0;
    m_miscInts.assign(std::begin(m_op.misc_ints), std::end(m_op.misc_ints));
    m_miscReals.assign(std::begin(m_op.misc_reals), std::end(m_op.misc_reals));
}

void MCAMOp::WriteMiscValuesToOp()
{
    m_op.misc_flag = m_miscDefaults ? 0 : 1;
    for (std::size_t i = 0; i < std::size(m_op.misc_ints); ++i)
    {
        // One loop serves both arrays, so misc_ints and misc_reals must have the same length.
        // Entries beyond a shorter list are written as 0.
        m_op.misc_ints[i] = i < m_miscInts.size() ? m_miscInts[i] : 0;
        m_op.misc_reals[i] = i < m_miscReals.size() ? m_miscReals[i] : 0.0;
    }
}

int32_t MCAMOp::MiscInt(int n) const
{
    // Number 1 is element 0. The test for n >= 1 is needed because 0 would pass the size test
    // alone.
    return n >= 1 && static_cast<std::size_t>(n) <= m_miscInts.size() ? m_miscInts[static_cast<std::size_t>(n - 1)]
                                                                      : 0;
}

double MCAMOp::MiscReal(int n) const
{
    return n >= 1 && static_cast<std::size_t>(n) <= m_miscReals.size()
               ? m_miscReals[static_cast<std::size_t>(n - 1)]
               : 0.0;
}

bool MCAMOp::SetMiscInt(int n, int32_t value)
{
    if (n < 1 || static_cast<std::size_t>(n) > m_miscInts.size())
        return false;
    m_miscInts[static_cast<std::size_t>(n - 1)] = value;
    return true;
}

bool MCAMOp::SetMiscReal(int n, double value)
{
    if (n < 1 || static_cast<std::size_t>(n) > m_miscReals.size())
        return false;
    m_miscReals[static_cast<std::size_t>(n - 1)] = value;
    return true;
}

int32_t MCAMOp::PlaneId() const
{
    return m_info.planeId < 1 ? 1 : m_info.planeId;
}

void MCAMOp::SetPlaneId(int32_t id)
{
    if (id > 0)
        m_info.planeId = id;
}

VectorEnt::Matrix3 MCAMOp::GetPlane() const
{
    VectorEnt::Matrix3 matrix;
    // Without a host plane of the id the default plane's axes are used.
    Plane plane;
    GetPlaneFromId(PlaneId(), plane);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            double const value = plane[row][column];
            // The comparison is strict, so a component of exactly tol also becomes 0.
            matrix(row, column) = std::fabs(value) > tol ? value : 0.0;
        }
    return matrix;
}
