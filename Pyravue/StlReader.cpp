#include "Pyravue/StlReader.h"

#include "platform/win/RegularFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <limits>
#include <sstream>
#include <stdexcept>

void StlMesh::Clear()
{
    coordinates.clear();
    normals.clear();
    triangles.clear();
}

namespace
{
constexpr std::uint64_t BinaryHeaderSize = 84;
constexpr std::uint64_t BinaryTriangleSize = 50;

// Decimal text to float; false for text that is not a number as a whole ("abc", "1,5"), which would
// otherwise be read as another value.
bool ToFloat(std::string const& word, float& value)
{
    char* end = nullptr;
    value = std::strtof(word.c_str(), &end);
    return end != word.c_str() && *end == '\0';
}

// A normal's word as the reader has always read it: its leading number, 0 where none leads ("+inf" is
// infinite, "weirdvalue" 0). A normal takes no part in the mesh's shape, so no such word refuses a file.
float NormalWord(std::string const& word)
{
    return std::strtof(word.c_str(), nullptr);
}

// True where a carriage return inside the line is followed by more of the file: lines that end in CR alone,
// which a reader of line feeds would take for one line.
bool EndsInCarriageReturnAlone(char const* line)
{
    char const* const cr = std::strchr(line, '\r');
    if (!cr)
        return false;
    for (char const* p = cr + 1; *p; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p)))
            return true;
    return false;
}

void ThrowWhenCancelled(std::atomic<bool> const* cancel, std::string const& path)
{
    if (cancel && cancel->load(std::memory_order_relaxed))
        throw std::runtime_error("Reading of " + path + " cancelled");
}

// The next line into `line` (its end dropped); false at the end of the file. A line longer than the limit
// leaves the stream failed, not at its end.
bool ReadStlLine(std::ifstream& file, std::vector<char>& line)
{
    if (!file.getline(line.data(), static_cast<std::streamsize>(line.size())))
    {
        if (file.eof() && file.gcount() > 0)
            return true;
        // A full buffer without a line end: too long. Left failed for the caller to report.
        return !file.eof() && file.gcount() == static_cast<std::streamsize>(line.size()) - 1;
    }
    std::size_t const length = std::strlen(line.data());
    if (length > MaxAsciiStlLineBytes + (length > 0 && line[length - 1] == '\r' ? 1u : 0u))
        file.setstate(std::ios::failbit);
    return true;
}

void AddTriangleOnLastPoints(StlReadingList const& points, StlMesh& mesh)
{
    auto const n = static_cast<std::uint32_t>(points.size());
    mesh.triangles.insert(mesh.triangles.end(), {n - 3, n - 2, n - 1});
}

// A key that orders floats as numbers, with 0.0 and -0.0 as one value and every NaN as one value, so that the
// sort has a strict weak order whatever the file holds.
std::uint32_t OrderKey(float f)
{
    if (f == 0.0f)
        f = 0.0f;
    else if (f != f)
        f = std::numeric_limits<float>::quiet_NaN();
    std::uint32_t const bits = std::bit_cast<std::uint32_t>(f);
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}
} // namespace

bool IsAsciiStl(std::string const& path)
{
    std::ifstream file;
    std::string why;
    if (!winstub::OpenRegularFile(path, file, &why))
        throw std::runtime_error("Couldnt open file " + path + ": " + why);
    // A binary file may begin its header with "solid" too; its size tells it apart.
    std::ifstream binary(path, std::ios::binary | std::ios::ate);
    auto const size = static_cast<std::uint64_t>(binary.tellg());
    if (size >= BinaryHeaderSize)
    {
        binary.seekg(80);
        unsigned char count[4] = {};
        if (binary.read(reinterpret_cast<char*>(count), 4))
        {
            std::uint64_t const triangles =
                count[0] | count[1] << 8 | count[2] << 16 | std::uint64_t(count[3]) << 24;
            if (size == BinaryHeaderSize + BinaryTriangleSize * triangles)
                return false;
        }
    }
    // Only as much of the first word as "solid" takes, and one more: a file of no blank (a sparse file of
    // zeros, say) was held whole as its first word.
    std::string word;
    file >> std::setw(6) >> word;
    for (char& c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word == "solid";
}

void ReadStl(std::string const& path, StlMesh& mesh, std::atomic<bool> const* cancel)
{
    mesh.Clear();
    try
    {
        if (IsAsciiStl(path))
            ReadAsciiStl(path, mesh, cancel);
        else
            ReadBinaryStl(path, mesh, cancel);
    }
    catch (...)
    {
        mesh.Clear();
        throw;
    }
}

void ReadAsciiStl(std::string const& path, StlMesh& mesh, std::atomic<bool> const* cancel)
{
    mesh.Clear();
    StlReadingList points;
    std::ifstream file;
    std::string why;
    if (!winstub::OpenRegularFile(path, file, &why))
        throw std::runtime_error("Couldn't open file " + path + ": " + why);

    auto fail = [&](char const* message, std::size_t line)
    { throw std::runtime_error("ERROR while reading from " + path + message + std::to_string(line)); };

    std::size_t lineNumber = 1;
    int facetVertices = 0;
    std::vector<char> line(MaxAsciiStlLineBytes + 2);
    std::vector<std::string> words;
    for (; ReadStlLine(file, line); ++lineNumber)
    {
        if (lineNumber % 65536 == 1)
            ThrowWhenCancelled(cancel, path);
        if (EndsInCarriageReturnAlone(line.data()))
            throw std::runtime_error("ERROR while reading from " + path +
                                     ": its lines end in CR alone (line " + std::to_string(lineNumber) +
                                     "); lines end in LF or CR LF");
        if (file.fail())
            throw std::runtime_error("ERROR while reading from " + path + ": line " + std::to_string(lineNumber) +
                                     " is longer than " + std::to_string(MaxAsciiStlLineBytes) + " bytes");
        // No keyword takes more than five words: the rest of a line is never split.
        words.clear();
        std::istringstream split(line.data());
        for (std::string w; words.size() < 5 && split >> w;)
            words.push_back(std::move(w));
        if (words.empty())
            continue;
        std::string const& first = words[0];
        if (first == "vertex")
        {
            float x = 0.0f, y = 0.0f, z = 0.0f;
            if (words.size() < 4 || !ToFloat(words[1], x) || !ToFloat(words[2], y) || !ToFloat(words[3], z))
                fail(": vertex not specified correctly in line ", lineNumber);
            points.push_back({x, y, z, static_cast<std::uint32_t>(points.size())});
            ++facetVertices;
        }
        else if (first == "facet")
        {
            if (words.size() < 5)
                fail(": triangle not specified correctly in line ", lineNumber);
            if (words[1] != "normal")
                fail(": Missing normal specifier in line ", lineNumber);
            mesh.normals.insert(mesh.normals.end(),
                                {NormalWord(words[2]), NormalWord(words[3]), NormalWord(words[4])});
            facetVertices = 0;
        }
        else if (first == "outer")
        {
            if (words.size() < 2 || words[1] != "loop")
                fail(": expecting outer loop in line ", lineNumber);
        }
        else if (first == "endfacet")
        {
            if (facetVertices != 3)
                fail(": bad number of vertices specified for face in line ", lineNumber);
            AddTriangleOnLastPoints(points, mesh);
        }
    }
    // A facet line without its end, or an end without a facet line, leaves the two lists of unequal length;
    // triangle k keeps normal k either way.
    mesh.normals.resize(mesh.triangles.size(), 0.0f);
    MergeDuplicatePoints(points, mesh);
}

void ReadBinaryStl(std::string const& path, StlMesh& mesh, std::atomic<bool> const* cancel)
{
    mesh.Clear();
    StlReadingList points;
    std::ifstream file;
    std::string why;
    if (!winstub::OpenRegularFile(path, file, &why))
        throw std::runtime_error("Couldnt open file " + path + ": " + why);
    file.seekg(0, std::ios::end);
    std::streamoff const end = file.tellg();
    file.seekg(0, std::ios::beg);

    char header[80];
    if (!file.read(header, sizeof header))
        throw std::runtime_error("Error while parsing binary stl header in file " + path);
    std::uint32_t count = 0;
    if (!file.read(reinterpret_cast<char*>(&count), 4))
        throw std::runtime_error("Couldnt determine number of triangles in binary stl file " + path);
    // The count against the file's size: records beyond a count that is too small would be left out without
    // a word, and a count beyond the records fails at once rather than after reading all there are.
    auto const size = static_cast<std::uint64_t>(end);
    std::uint64_t const counted = BinaryHeaderSize + BinaryTriangleSize * count;
    // The reading below would fail where the records stop: in a record's corners, or in its attribute word.
    if (end >= 0 && size < counted)
        throw std::runtime_error((size - BinaryHeaderSize) % BinaryTriangleSize < 48
                                     ? "Error while parsing trianlge in binary stl file " + path
                                     : "Error while parsing additional triangle data in binary stl file " +
                                           path);
    if (end >= 0 && size > counted)
        throw std::runtime_error("Binary stl file " + path + " holds " + std::to_string(size) +
                                 " bytes, where its " + std::to_string(count) + " triangles take " +
                                 std::to_string(counted));

    for (std::uint32_t t = 0; t < count; ++t)
    {
        if (t % 65536 == 0)
            ThrowWhenCancelled(cancel, path);
        std::array<float, 12> values;
        if (!file.read(reinterpret_cast<char*>(values.data()), 48))
            throw std::runtime_error("Error while parsing trianlge in binary stl file " + path);
        mesh.normals.insert(mesh.normals.end(), values.begin(), values.begin() + 3);
        for (int c = 0; c < 3; ++c)
            points.push_back({values[3 + 3 * c], values[4 + 3 * c], values[5 + 3 * c],
                              static_cast<std::uint32_t>(points.size())});
        AddTriangleOnLastPoints(points, mesh);
        char attribute[2];
        if (!file.read(attribute, 2))
            throw std::runtime_error("Error while parsing additional triangle data in binary stl file " +
                                     path);
    }
    MergeDuplicatePoints(points, mesh);
}

void MergeDuplicatePoints(StlReadingList& points, StlMesh& mesh)
{
    mesh.coordinates.clear();
    if (points.empty())
    {
        mesh.Clear();
        return;
    }
    using Key = std::array<std::uint32_t, 3>;
    auto key = [](StlReadPoint const& p) { return Key{OrderKey(p.x), OrderKey(p.y), OrderKey(p.z)}; };
    std::sort(points.begin(), points.end(),
              [&](StlReadPoint const& a, StlReadPoint const& b) { return key(a) < key(b); });

    std::vector<std::uint32_t> newIndex(points.size());
    std::uint32_t unique = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        if (i == 0 || key(points[i]) != key(points[i - 1]))
        {
            if (i > 0)
                ++unique;
            mesh.coordinates.insert(mesh.coordinates.end(), {points[i].x, points[i].y, points[i].z});
        }
        newIndex[points[i].index] = unique;
    }

    std::size_t kept = 0;
    for (std::size_t t = 0; t < mesh.triangles.size() / 3; ++t)
    {
        std::uint32_t const a = newIndex[mesh.triangles[3 * t]];
        std::uint32_t const b = newIndex[mesh.triangles[3 * t + 1]];
        std::uint32_t const c = newIndex[mesh.triangles[3 * t + 2]];
        if (a == b || b == c || a == c)
            continue;
        mesh.triangles[3 * kept] = a;
        mesh.triangles[3 * kept + 1] = b;
        mesh.triangles[3 * kept + 2] = c;
        std::copy_n(mesh.normals.begin() + 3 * t, 3, mesh.normals.begin() + 3 * kept);
        ++kept;
    }
    mesh.triangles.resize(3 * kept);
    mesh.normals.resize(3 * kept);
}
