#pragma once
// The lines of a list of wall profiles by the cells of a grid their extents cover, so that the walls a path
// crosses are found by meeting each line of the path with the wall lines near it, instead of every line of
// every wall near the path: what the walk asks of each path it makes.
#include "Baskel/BaskelExport.h"
#include "Baskel/Strategies/ThinWall/ThinWallBoxGrid.h"
#include "Tivu/Profile.h"

#include <cstdint>
#include <memory>
#include <vector>

class BASKEL_EXPORT ThinWallLineGrid
{
public:
    // Takes the walls' lines as they are now.
    explicit ThinWallLineGrid(std::vector<std::shared_ptr<Profile>> const& walls);

    // The list positions, ascending, of the walls of which path.Intersect(wall, list, false) finds a point;
    // out is cleared first.
    void Crossed(Profile const& path, std::vector<uint32_t>& out) const;

private:
    struct Line
    {
        ProfileEnt const* entity;
        uint32_t wall;
    };
    // Adds the line's wall to out when the path line meets the wall line as Profile::Intersect would.
    void Meet(ProfileEnt const& mine, Line const& line, std::vector<uint32_t>& out) const;

    std::vector<Line> m_lines;
    std::vector<uint32_t> m_unplaced; // lines with a coordinate that is not finite, met by every line
    std::vector<uint32_t> m_first;    // cell c holds m_entries[m_first[c], m_first[c + 1])
    std::vector<uint32_t> m_entries;
    mutable std::vector<uint32_t> m_lineStamp, m_wallStamp;
    mutable uint32_t m_pathQuery = 0, m_lineQuery = 0;
    mutable VectorEnt m_low, m_high;
    ThinWallCells m_cells;
};
