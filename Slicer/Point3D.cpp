/*
 * Reads and writes a mesh point as three raw floats in the order x, y, z.
 */
#include "Slicer/Point3D.h"

#include "Slicer/Point2D.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>

static_assert(std::endian::native == std::endian::little, "the STL records are written in the native order");

namespace
{
bool WriteFloat(std::ostream& out, double value)
{
    // Narrowing loses digits: 0.1 comes back as about 0.1000000015, so a saved point need not
    // compare equal to the one read back.
    float f = static_cast<float>(value);
    char bytes[4];
    std::memcpy(bytes, &f, 4);
    out.write(bytes, 4);
    return !out.fail() && !out.bad();
}

double ReadFloat(std::istream& in, bool& ok)
{
    char bytes[4];
    if (!in.read(bytes, 4))
    {
        ok = false;
        return 0.0;
    }
    float f;
    std::memcpy(&f, bytes, 4);
    return f;
}
} // namespace

Point3D::Point3D(Point2D const& p, double z) : m_x(p.getX()), m_y(p.getY()), m_z(z) {}

Point3D& Point3D::operator=(Point3D const&) = default;

bool Point3D::saveToFile(std::ostream& out) const
{
    bool ok = WriteFloat(out, m_x);
    // The write comes before `ok` in the expression, so y and z are still attempted after a failed
    // x.
    ok = WriteFloat(out, m_y) && ok;
    ok = WriteFloat(out, m_z) && ok;
    return ok;
}

bool Point3D::buildFromFile(std::istream& in)
{
    bool ok = true;
    m_x = ReadFloat(in, ok);
    m_y = ReadFloat(in, ok);
    m_z = ReadFloat(in, ok);
    return ok;
}
