#pragma once
// What the view draws: records of the bead steps, the fixture, the substrate, the tool and the holder, each
// with shared meshes as flat triangle lists.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Mesh kinds of m_renderingData.
enum MeshKind : std::uint32_t
{
    FixtureMesh = 1,
    ToolMesh = 2, // tool or holder
    BeadShapeMesh = 3,
    SubstrateMesh = 4
};

struct BeadMeshGlIds;

// One mesh as the view uploads it: three floats a vertex, three vertices a triangle, no indices.
struct m_renderingData
{
    std::uint32_t meshKind = 0;
    std::vector<float> vertices;
    std::vector<float> normals; // the triangle's normal at each of its vertices

    // Attribute data of the tool shader, filled by the view.
    std::vector<float> normalbuffer2;
    std::vector<float> scalebuffer1;
    std::vector<float> vertexColor;
    std::vector<float> boolbuffer2;
    std::vector<float> aOffset;
    std::vector<float> color_Offset;
    std::shared_ptr<BeadMeshGlIds> glIds; // on the bead shape mesh only, made by the view
};

struct ViewRecord
{
    std::vector<std::shared_ptr<m_renderingData>> meshes;
    std::array<float, 3> colour{};
    std::array<float, 3> position{};
    std::array<float, 3> orientation{}; // negated tool axis
    std::array<float, 3> angles{};
    float scale = 1.0f;
    std::array<float, 2> width{}; // the bead width, twice
    float displayHeight = 0.0f;
    bool depositing = false;
    bool fromFeed = false;
    std::int32_t kind = 0;
    std::int32_t beadIndex = 0;
    double timeStep = 0.0; // s, the bead's share of the job time
};

using ViewRecordList = std::vector<ViewRecord>;

// The view's lists: one record per bead step, and the fixture, substrate, tool and holder records.
struct ViewLists
{
    ViewRecordList m_entityList;
    ViewRecordList m_fixtureList;
    ViewRecordList m_substrateList;
    ViewRecordList m_toolList;
    ViewRecordList m_holderList;
    // Counts the clearings, so that what was worked out from the lists knows them for others.
    std::uint64_t generation = 0;

    void Clear();
};
extern ViewLists g_viewLists;

// The largest mesh file the view reads (it holds the mesh whole), and the farthest a corner may lie from the
// origin along any axis, as a job's tool tip may.
inline constexpr std::uintmax_t MaxViewMeshBytes = std::uintmax_t(1) << 30;
inline constexpr double MaxViewMeshCoordinate = 1e9;

// Reads the STL file at path into every mesh of the record, colours the record and appends a copy to the
// receiving list (sharing the meshes). The corners widen the bead extent with beadExtent, else the mesh
// extent. Reports a file that cannot be opened, and one that cannot be read or drawn (larger than
// MaxViewMeshBytes, a reading error, no triangles, a corner or normal that is not a finite number or a
// corner beyond MaxViewMeshCoordinate), in a message box and on the standard error, naming the mesh (what,
// e.g. "Tool mesh"), the path and why; the reading errors also go to the console. A record whose meshes get
// no vertices is left out of the list. An optional mesh the job gives no path for is not read and not
// reported: the job has none.
void ReadStlIntoRecord(ViewRecord& record, float red, float green, float blue, ViewRecordList& receiver,
                       bool beadExtent, std::wstring const& path, std::string const& what = {},
                       bool optional = false);
// Reads a tool or holder mesh, an optional one, into a new mesh of the tool record and shares it with every
// record of the entity list.
void AttachToolMesh(ViewRecord& toolRecord, ViewRecordList& receiver, std::wstring const& path,
                    std::string const& what = {});
