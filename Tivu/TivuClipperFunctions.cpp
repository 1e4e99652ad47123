/*
 * Turns Clipper paths into surfaces: an outer contour followed by its holes, with an island inside
 * a hole starting a surface of its own. Two trees supply them: Clipper's PolyTree, filled by an
 * offset or copied in, and a PathNode tree nested here from unordered closed paths. On the second
 * route paths become nodes with boxes, outer nodes become roots, inner nodes are hung below them
 * with alternating hole flags, and the roots are then walked. Both walks leave their result in
 * m_surfaces as well as returning it. Nesting decisions are made in 128-bit integers, so rounding
 * cannot change them.
 */
#include "Tivu/TivuClipperFunctions.h"

#include <algorithm>
#include <cmath>

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;
using ClipperLib::PolyNode;
using ClipperLib::PolyTree;

using Int128 = __int128;

namespace
{

// Clipper's tree has no copy of its own, and a member-wise copy would free its nodes twice. A deep copy has
// to register the new nodes in the tree's node list and set their open flags and sibling indexes, which
// Clipper keeps private; these three members are reached through the explicit-instantiation access rule.
template <typename Tag, typename Tag::type Member> struct MemberAccess
{
    // Defined inside the template, so instantiating MemberAccess for a tag is what brings the
    // matching Get into existence; it hands back the pointer to member given as template argument.
    friend typename Tag::type Get(Tag) { return Member; }
};

// The friend declaration makes Get findable by argument-dependent lookup when it is called with
// this tag; type fixes the exact member pointer it returns.
struct AllNodesTag
{
    using type = ClipperLib::PolyNodes PolyTree::*;
    friend type Get(AllNodesTag);
};
struct IsOpenTag
{
    using type = bool PolyNode::*;
    friend type Get(IsOpenTag);
};
struct IndexTag
{
    using type = unsigned PolyNode::*;
    friend type Get(IndexTag);
};

// Access checks do not apply to the arguments of an explicit instantiation, so private members can
// be named here. Without these three lines Get would be declared but have no definition.
template struct MemberAccess<AllNodesTag, &PolyTree::AllNodes>;
template struct MemberAccess<IsOpenTag, &PolyNode::m_IsOpen>;
template struct MemberAccess<IndexTag, &PolyNode::Index>;

// Recreates the subtree below from under to, depth first. The nodes belong to tree, not to their
// parent, which is why tree is passed down unchanged through the recursion.
void CopyChildren(PolyNode const& from, PolyNode& to, PolyTree& tree)
{
    auto& allNodes = tree.*Get(AllNodesTag{});
    to.Childs.reserve(from.Childs.size());
    for (PolyNode const* child : from.Childs)
    {
        auto* copy = new PolyNode;
        // Registered before anything else is done with it: PolyTree::Clear and the destructor free
        // the nodes in this list, so a node missing from it would leak.
        allNodes.push_back(copy);
        copy->Contour = child->Contour;
        copy->Parent = &to;
        copy->*Get(IsOpenTag{}) = child->IsOpen();
        // The sibling index is the child count before the push, so the first child gets 0 and the
        // second 1; swapping this with the next line would shift every index by one.
        copy->*Get(IndexTag{}) = static_cast<unsigned>(to.Childs.size());
        to.Childs.push_back(copy);
        CopyChildren(*child, *copy, tree);
    }
}

void DeepCopyTree(PolyTree const& from, PolyTree& to)
{
    // Clearing the target would destroy the source when both are the same tree, so self-copy has
    // to leave before that.
    if (&from == &to)
        return;
    to.Clear();
    to.Contour = from.Contour;
    CopyChildren(from, to, to);
}

int Sign(Int128 v)
{
    return (v > 0) - (v < 0);
}

// Side of point p relative to the line through a and its predecessor prev, exactly.
int SideOf(IntPoint const& p, IntPoint const& a, IntPoint const& prev)
{
    // With coordinates in Clipper's range, below 2^62 in size, the differences fit 64 bits and the
    // products need the wider type. For the edge (0,0) to (10,0) and p = (5,3), s is 3*10 - (-5)*0
    // = 30, so the side is +1.
    Int128 const s = Int128(p.Y - a.Y) * Int128(a.X - prev.X) - Int128(p.X - a.X) * Int128(a.Y - prev.Y);
    return Sign(s);
}

// The crossing of edge prevA-a with edge prevB-b, when the second edge's ends lie strictly on both sides of
// the first edge's line and the crossing lies on both edges (ends included).
bool EdgeCrossing(IntPoint const& a, IntPoint const& prevA, IntPoint const& b, IntPoint const& prevB,
                  IntPoint* point)
{
    // A product of zero means that an end of the second edge lies on the first edge's line. Such a
    // touch is not a crossing, and neither are parallel or collinear edges.
    if (SideOf(b, a, prevA) * SideOf(prevB, a, prevA) >= 0)
        return false;
    Int128 const tx = prevA.X - a.X, ty = prevA.Y - a.Y;
    Int128 const ex = prevB.X - b.X, ey = prevB.Y - b.Y;
    Int128 const dx = a.X - b.X, dy = a.Y - b.Y;
    // u runs from a to prevA and v from b to prevB, both kept as fractions. For a = (10,0), prevA
    // = (0,0), b = (4,5), prevB = (4,-5), u is -60/-100 and v is 50/100, which puts the crossing
    // at X = 10 + 0.6 * -10 = 4.
    Int128 uNum = ey * dx - ex * dy;
    Int128 uDen = ty * ex - tx * ey;
    Int128 vNum = dy * tx - dx * ty;
    Int128 vDen = tx * ey - ty * ex;
    if (uDen == 0 || vDen == 0)
        return false;
    // The denominators are made positive so that the range test below can compare numerators
    // directly, without dividing; a negative one would reverse the comparisons.
    if (uDen < 0)
    {
        uDen = -uDen;
        uNum = -uNum;
    }
    if (vDen < 0)
    {
        vDen = -vDen;
        vNum = -vNum;
    }
    if (uNum < 0 || uNum > uDen || vNum < 0 || vNum > vDen)
        return false;
    if (point)
    {
        // Rounding enters here, after the yes-or-no decision has been made. The point is cut
        // toward zero to whole Clipper units, so it can lie slightly off both edges.
        long double const u = static_cast<long double>(uNum) / static_cast<long double>(uDen);
        point->X =
            static_cast<ClipperLib::cInt>(std::trunc(static_cast<long double>(a.X) + u * (long double)tx));
        point->Y =
            static_cast<ClipperLib::cInt>(std::trunc(static_cast<long double>(a.Y) + u * (long double)ty));
    }
    return true;
}

// Whether the edge a-b can meet anything inside the box: a crossing lies on both edges, so an edge whose own
// box misses the other path's box crosses none of its edges.
bool EdgeMeetsBox(IntPoint const& a, IntPoint const& b, PathBoundingBox const& box)
{
    return std::max(a.X, b.X) >= box.m_minX && std::min(a.X, b.X) <= box.m_maxX &&
           std::max(a.Y, b.Y) >= box.m_minY && std::min(a.Y, b.Y) <= box.m_maxY;
}

bool OutlinesCross(Path const& first, Path const& second, PathBoundingBox const& secondBox)
{
    // Tests edge pairs until the first crossing. Index 0 pairs with the last point, so both paths
    // are treated as closed whether or not they repeat their first point.
    for (size_t i = 0; i < first.size(); ++i)
    {
        IntPoint const& a = first[i];
        IntPoint const& prevA = first[i == 0 ? first.size() - 1 : i - 1];
        if (!EdgeMeetsBox(a, prevA, secondBox))
            continue;
        for (size_t j = 0; j < second.size(); ++j)
        {
            if (EdgeCrossing(a, prevA, second[j], second[j == 0 ? second.size() - 1 : j - 1], nullptr))
                return true;
        }
    }
    return false;
}

// The answer tells whether the node was still in the list; FindInners uses it to decide whether a
// node's own inner paths remain to be placed.
bool RemoveFirst(PathNodes& nodes, std::shared_ptr<PathNode> const& node)
{
    auto it = std::find(nodes.begin(), nodes.end(), node);
    if (it == nodes.end())
        return false;
    nodes.erase(it);
    return true;
}

bool AreaLess(std::shared_ptr<PathNode> const& a, std::shared_ptr<PathNode> const& b)
{
    return a->XYArea() < b->XYArea();
}

// The descending order swaps the comparison's arguments instead of reversing the result, so nodes
// of equal area keep their relative order in both directions.
void SortByArea(std::vector<std::shared_ptr<PathNode>>& nodes, bool ascending)
{
    if (ascending)
        std::stable_sort(nodes.begin(), nodes.end(), AreaLess);
    else
        std::stable_sort(nodes.begin(), nodes.end(),
                         [](auto const& a, auto const& b) { return AreaLess(b, a); });
}

} // namespace

PathNode::~PathNode() = default;

// The value is kept after the first call, so a later change of m_path does not alter the answer.
// Copied nodes share the cached value through the pointer.
double PathNode::XYArea()
{
    if (!m_xyArea)
    {
        // Twice the signed area, exactly, in Clipper units squared; the outline closes from its last point
        // back to its first, as the closed profile rebuilt from it would.
        Int128 twice = 0;
        size_t const n = m_path.size();
        // Fewer than three points enclose nothing and give an area of 0.
        for (size_t i = 0; n > 2 && i < n; ++i)
        {
            IntPoint const& p = m_path[i];
            IntPoint const& q = m_path[(i + 1) % n];
            twice += Int128(p.X) * Int128(q.Y) - Int128(q.X) * Int128(p.Y);
        }
        // A drawing unit is 2^32 Clipper units, so areas scale by 2^64. A square with sides of
        // 2^32 gives twice = 2 * 2^64 and an area of 1.0.
        long double const unitsSquared = 18446744073709551616.0L; // 2^64
        m_xyArea = std::make_shared<double>(
            static_cast<double>(std::fabs(static_cast<long double>(twice)) / (2.0L * unitsSquared)));
    }
    return *m_xyArea;
}

void PathNode::SortChildrenByXYArea(double chordTol, bool ascending)
{
    if (m_children.size() >= 2)
        SortByArea(m_children, ascending);
    for (auto const& child : m_children)
        child->SortChildrenByXYArea(chordTol, false);
    // The sort fills the cache for the children it compares; this call does so for the node
    // itself, including a root or an only child that no sort has touched.
    XYArea();
}

void PathTree::SortTreeByXYArea(double chordTol, bool ascending)
{
    if (size() >= 2)
        SortByArea(*this, ascending);
    for (auto const& root : *this)
        root->SortChildrenByXYArea(chordTol, false);
}

// The path trees are copied as lists of shared pointers, so both objects refer to the same
// PathNode objects and a change to a node shows in both. The Clipper tree gets nodes of its own.
TivuClipperFunctions::TivuClipperFunctions(TivuClipperFunctions const& other)
    : m_surfaces(other.m_surfaces), m_paths(other.m_paths), m_roots(other.m_roots),
      m_unplaced(other.m_unplaced), m_allNodes(other.m_allNodes)
{
    DeepCopyTree(other.m_polyTree, m_polyTree);
}

TivuClipperFunctions& TivuClipperFunctions::operator=(TivuClipperFunctions const& other)
{
    if (this != &other)
    {
        m_surfaces = other.m_surfaces;
        m_paths = other.m_paths;
        m_roots = other.m_roots;
        m_unplaced = other.m_unplaced;
        m_allNodes = other.m_allNodes;
        DeepCopyTree(other.m_polyTree, m_polyTree);
    }
    return *this;
}

TivuClipperFunctions::~TivuClipperFunctions() = default;

// Combines closed paths under the even-odd rule, so the orientation of the input contours does not
// matter. The result is the node count of the tree, in which holes count too, not the number of
// surfaces; SurfaceCount gives that.
int TivuClipperFunctions::BooleanOpToPolyTree(Paths const& subject, Paths const& clip,
                                              ClipperLib::ClipType type, PolyTree& out)
{
    ClipperLib::Clipper clipper;
    clipper.AddPaths(subject, ClipperLib::ptSubject, true);
    clipper.AddPaths(clip, ClipperLib::ptClip, true);
    clipper.Execute(type, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    return out.Total();
}

// The offset result replaces the object's own tree, so GetPolyTree and GetSurfacesFromTree refer
// to it afterwards.
std::vector<Paths> TivuClipperFunctions::GetSurfaces(ClipperLib::ClipperOffset& offset, double delta)
{
    m_polyTree.Clear();
    offset.Execute(m_polyTree, delta);
    return GetSurfacesFromTree();
}

// Walks the top contours and leaves everything below them to FindChildSurfaces. For an outer with
// a hole that holds an island, the result is {outer, hole} followed by {island}.
std::vector<Paths> TivuClipperFunctions::SurfacesOf(PolyNode const& tree)
{
    m_surfaces.clear();
    for (PolyNode* top : tree.Childs)
    {
        if (!top->IsOpen())
            m_surfaces.push_back(MakeNewSurface(top));
        for (PolyNode* child : top->Childs)
        {
            auto childSurfaces = FindChildSurfaces(child);
            m_surfaces.insert(m_surfaces.end(), std::make_move_iterator(childSurfaces.begin()),
                              std::make_move_iterator(childSurfaces.end()));
        }
    }
    return m_surfaces;
}

std::vector<Paths> TivuClipperFunctions::GetSurfacesFromTree()
{
    return SurfacesOf(m_polyTree);
}

std::vector<Paths> TivuClipperFunctions::GetSurfacesFromTree(PolyTree const& tree)
{
    return SurfacesOf(tree);
}

std::vector<Paths> TivuClipperFunctions::FindChildSurfaces(PolyNode* node)
{
    std::vector<Paths> surfaces;
    if (!node)
        return surfaces;
    // A hole yields no surface here because the contour around it has already taken it in; the
    // walk still goes on below it, where islands may lie.
    if (!node->IsHole() && !node->IsOpen())
        surfaces.push_back(MakeNewSurface(node));
    for (PolyNode* child : node->Childs)
    {
        auto childSurfaces = FindChildSurfaces(child);
        surfaces.insert(surfaces.end(), std::make_move_iterator(childSurfaces.begin()),
                        std::make_move_iterator(childSurfaces.end()));
    }
    return surfaces;
}

// Entry 0 is the outer contour and the rest are its direct holes; consumers can rely on that
// order. The tree's root has no parent and no contour of its own, so it gives an empty surface, as
// a hole does.
Paths TivuClipperFunctions::MakeNewSurface(PolyNode* node)
{
    Paths surface;
    if (!node || !node->Parent || node->IsHole())
        return surface;
    surface.reserve(1 + node->Childs.size());
    surface.push_back(node->Contour);
    for (PolyNode* child : node->Childs)
        if (!child->IsOpen())
            surface.push_back(child->Contour);
    return surface;
}

// Counts the node itself as well as its descendants, under the same conditions by which
// FindChildSurfaces emits a surface.
int TivuClipperFunctions::CountChildSurfaces(PolyNode const* node) const
{
    if (!node)
        return 0;
    int count = (!node->IsHole() && !node->IsOpen()) ? 1 : 0;
    for (PolyNode const* child : node->Childs)
        count += CountChildSurfaces(child);
    return count;
}

int TivuClipperFunctions::SurfaceCount(PolyTree const& tree) const
{
    int count = 0;
    for (PolyNode const* top : tree.Childs)
        count += CountChildSurfaces(top);
    return count;
}

// Appends contours parent first, holes and open paths included, without separating them. It adds
// to m_paths, so the caller has to clear that list beforehand.
void TivuClipperFunctions::GetPathsFromNode(PolyNode const* node)
{
    if (!node)
        return;
    m_paths.push_back(node->Contour);
    for (PolyNode const* child : node->Childs)
        GetPathsFromNode(child);
}

Paths TivuClipperFunctions::GetPathsFromTree(PolyTree const& tree)
{
    m_paths.clear();
    for (PolyNode const* top : tree.Childs)
        GetPathsFromNode(top);
    return m_paths;
}

void TivuClipperFunctions::SetPolyTree(PolyTree const& tree)
{
    DeepCopyTree(tree, m_polyTree);
}

// When no root exists the list stays empty, because it is cleared before the tree is built.
std::vector<Paths> TivuClipperFunctions::GetSurfacesFromPaths(Paths paths)
{
    m_surfaces.clear();
    if (BuildTreeFromPaths(std::move(paths)))
        GetSurfacesFromPathTree();
    return m_surfaces;
}

// Places outer paths as roots and lets FindInners take what lies inside them off the waiting list.
// With {small, big} and small inside big, small moves to the back, big becomes a root and small is
// attached below it as a hole. Paths that cross do not contain each other, so both can become
// roots.
bool TivuClipperFunctions::BuildTreeFromPaths(Paths paths)
{
    PathNodes nodes = NodesFromPaths(std::move(paths));
    m_unplaced.assign(nodes.begin(), nodes.end());
    m_allNodes.assign(nodes.begin(), nodes.end());
    size_t sinceLastPlaced = 0;
    // sinceLastPlaced counts the nodes moved to the back since the last root; a full turn without
    // a new root ends the loop.
    while (!m_unplaced.empty() && sinceLastPlaced < m_unplaced.size())
    {
        std::shared_ptr<PathNode> first = m_unplaced.front();
        if (IsOuter(first, m_unplaced))
        {
            m_roots.push_back(first);
            first->m_inTree = true;
            first->m_isHole = false;
            first->m_isOpen = false;
            first->m_parent.reset();
            // The waiting list is passed by value, since the recursion removes nodes from
            // m_unplaced while the candidates are still being read.
            FindInners(first, m_unplaced, true);
            RemoveFirst(m_unplaced, first);
            sinceLastPlaced = 0;
        }
        else
        {
            m_unplaced.erase(m_unplaced.begin());
            m_unplaced.push_back(first);
            ++sinceLastPlaced;
        }
    }
    return !m_roots.empty();
}

PathNodes TivuClipperFunctions::NodesFromPaths(Paths paths)
{
    PathNodes nodes;
    nodes.reserve(paths.size());
    for (Path& path : paths)
    {
        if (path.empty())
            continue;
        // The box has to be taken before the path is moved into its node. Paths without width or
        // height, such as a single point or a horizontal line, enclose no area and are dropped.
        PathBoundingBox const box = GetBoundingBox(path);
        if (box.m_maxX == box.m_minX || box.m_maxY == box.m_minY)
            continue;
        auto node = std::make_shared<PathNode>(std::move(path));
        node->m_boundingBox = box;
        nodes.push_back(std::move(node));
    }
    return nodes;
}

// Attaches the direct children of parent and, through recursion with the flag reversed, their
// descendants. The return value holds the candidates inside parent at any depth, not just the
// direct ones, so that the calling level can drop them from its own list.
PathNodes TivuClipperFunctions::FindInners(std::shared_ptr<PathNode> const& parent, PathNodes candidates,
                                           bool hole)
{
    PathNodes inside;
    for (auto const& candidate : candidates)
        if (candidate != parent && Encompasses(parent, candidate) == SecondInsideFirst)
            inside.push_back(candidate);

    PathNodes pending = inside;
    for (size_t k = 0; k < pending.size(); ++k)
    {
        // A copy of the pointer, because the erase below can shift or remove the element that a
        // reference would name.
        std::shared_ptr<PathNode> const s = pending[k];
        // Only a direct child is followed down: a deeper node is attached, with the hole flag of its own
        // depth, when the scan of its direct parent reaches it.
        if (!IsOuter(s, pending))
            continue;
        parent->m_children.push_back(s);
        s->m_inTree = true;
        s->m_isHole = hole;
        s->m_isOpen = false;
        s->m_parent = parent;
        // A node that is no longer waiting has had its inner paths handled, so it is not descended
        // into a second time.
        if (RemoveFirst(m_unplaced, s))
        {
            PathNodes const nested = FindInners(s, pending, !hole);
            for (auto const& n : nested)
            {
                auto it = std::find(pending.begin(), pending.end(), n);
                if (it == pending.end())
                    continue;
                // Erasing in front of k moves the later entries down by one. With {island, hole,
                // other} and k = 1, the island at 0 is erased and k drops to 0, so the next step
                // reaches other at index 1 instead of passing it over.
                if (static_cast<size_t>(it - pending.begin()) < k)
                    --k;
                pending.erase(it);
            }
        }
    }
    return inside;
}

bool TivuClipperFunctions::IsEncompassedByAnother(std::shared_ptr<PathNode> const& node,
                                                  PathNodes const& nodes)
{
    if (!node || nodes.empty())
        return false;
    for (auto const& other : nodes)
        if (other != node && Encompasses(other, node) == SecondInsideFirst)
            return true;
    return false;
}

// Not the plain opposite of IsEncompassedByAnother: a null node or an empty list makes both answer
// false.
bool TivuClipperFunctions::IsOuter(std::shared_ptr<PathNode> const& node, PathNodes const& nodes)
{
    return node && !nodes.empty() && !IsEncompassedByAnother(node, nodes);
}

// Goes from the cheapest test to the dearest. The second box must lie strictly inside the first,
// so paths sharing a box side are NotInside, and crossing paths are reported as Intersecting only
// when their boxes nest. Since strict box nesting cannot be circular, two paths never contain each
// other.
PathComparisonResult TivuClipperFunctions::Encompasses(std::shared_ptr<PathNode> const& first,
                                                       std::shared_ptr<PathNode> const& second)
{
    if (!first || !second)
        return MissingPath;
    PathBoundingBox const& a = first->m_boundingBox;
    PathBoundingBox const& b = second->m_boundingBox;
    if (!(a.m_minX < b.m_minX && a.m_maxX > b.m_maxX && a.m_maxY > b.m_maxY && a.m_minY < b.m_minY))
        return NotInside;
    if (OutlinesCross(first->m_path, second->m_path, second->m_boundingBox))
        return Intersecting;
    // With crossings ruled out, one point of the second path can stand for all of it.
    return TestForInnerPath(first, second) ? SecondInsideFirst : NotInside;
}

// Points come in the order of the first path's edges, then the second's. A crossing through a
// corner of the first path can appear twice, once for each edge that meets there.
Path TivuClipperFunctions::FindIntersections(std::shared_ptr<PathNode> const& first,
                                             std::shared_ptr<PathNode> const& second)
{
    Path points;
    if (!first || !second)
        return points;
    Path const& p = first->m_path;
    Path const& q = second->m_path;
    for (size_t i = 0; i < p.size(); ++i)
    {
        IntPoint const& a = p[i];
        IntPoint const& prevA = p[i == 0 ? p.size() - 1 : i - 1];
        for (size_t j = 0; j < q.size(); ++j)
        {
            IntPoint crossing;
            if (EdgeCrossing(a, prevA, q[j], q[j == 0 ? q.size() - 1 : j - 1], &crossing))
                points.push_back(crossing);
        }
    }
    return points;
}

// Even-odd ray test: edges met to the right of the inner path's first point toggle the answer. For
// p = (5,5) in a square from (0,0) to (10,10), the upward right edge gives scaled = 50 with dy =
// 10 and toggles, while the downward left edge gives 50 with dy = -10 and does not.
bool TivuClipperFunctions::TestForInnerPath(std::shared_ptr<PathNode> const& outer,
                                            std::shared_ptr<PathNode> const& inner)
{
    if (!outer || !inner || inner->m_path.empty())
        return false;
    Path const& path = outer->m_path;
    if (path.size() < 2)
        return false;
    IntPoint const& p = inner->m_path.front();
    bool inside = false;
    IntPoint prev = path.back();
    for (IntPoint const& cur : path)
    {
        // One comparison is strict and the same for both ends, so a corner exactly at p's height
        // is not counted for both edges when the outline passes through it, and horizontal edges
        // are skipped.
        if ((p.Y < cur.Y) != (p.Y < prev.Y))
        {
            // The edge meets the horizontal through p at X >= p.X; decided exactly: with dy = cur.Y - prev.Y,
            // (X - p.X) * dy = (prev.X - p.X) * dy + (p.Y - prev.Y) * (cur.X - prev.X).
            Int128 const dy = Int128(cur.Y) - prev.Y;
            Int128 const scaled =
                (Int128(prev.X) - p.X) * dy + (Int128(p.Y) - prev.Y) * (Int128(cur.X) - prev.X);
            if (scaled == 0 || Sign(scaled) == Sign(dy))
                inside = !inside;
        }
        prev = cur;
    }
    return inside;
}

PathBoundingBox TivuClipperFunctions::GetBoundingBox(Path const& path)
{
    PathBoundingBox box;
    if (path.empty())
        return box;
    box.m_maxX = box.m_minX = path.front().X;
    box.m_maxY = box.m_minY = path.front().Y;
    for (size_t i = 1; i < path.size(); ++i)
    {
        IntPoint const& p = path[i];
        // The else is sound because both limits start at the first point: a value above the
        // maximum cannot also be below the minimum.
        if (p.X > box.m_maxX)
            box.m_maxX = p.X;
        else if (p.X < box.m_minX)
            box.m_minX = p.X;
        if (p.Y > box.m_maxY)
            box.m_maxY = p.Y;
        else if (p.Y < box.m_minY)
            box.m_minY = p.Y;
    }
    return box;
}

// The counterpart of SurfacesOf for the nested paths, relying on the hole flags set while the tree
// was built instead of computing them from depth.
std::vector<Paths> TivuClipperFunctions::GetSurfacesFromPathTree()
{
    m_surfaces.clear();
    for (auto const& root : m_roots)
    {
        if (!root)
            continue;
        if (!root->m_isHole && !root->m_isOpen)
            m_surfaces.push_back(MakeNewSurface(root));
        for (auto const& child : root->m_children)
        {
            auto childSurfaces = FindChildSurfaces(child);
            m_surfaces.insert(m_surfaces.end(), std::make_move_iterator(childSurfaces.begin()),
                              std::make_move_iterator(childSurfaces.end()));
        }
    }
    return m_surfaces;
}

std::vector<Paths> TivuClipperFunctions::FindChildSurfaces(std::shared_ptr<PathNode> const& node)
{
    std::vector<Paths> surfaces;
    if (!node)
        return surfaces;
    if (!node->m_isHole && !node->m_isOpen)
        surfaces.push_back(MakeNewSurface(node));
    for (auto const& child : node->m_children)
    {
        auto childSurfaces = FindChildSurfaces(child);
        surfaces.insert(surfaces.end(), std::make_move_iterator(childSurfaces.begin()),
                        std::make_move_iterator(childSurfaces.end()));
    }
    return surfaces;
}

Paths TivuClipperFunctions::MakeNewSurface(std::shared_ptr<PathNode> const& node)
{
    Paths surface;
    if (!node || node->m_isHole)
        return surface;
    surface.reserve(1 + node->m_children.size());
    surface.push_back(node->m_path);
    for (auto const& child : node->m_children)
        if (!child->m_isOpen)
            surface.push_back(child->m_path);
    return surface;
}

int TivuClipperFunctions::CountChildSurfaces(std::shared_ptr<PathNode> const& node) const
{
    if (!node)
        return 0;
    int count = (!node->m_isHole && !node->m_isOpen) ? 1 : 0;
    for (auto const& child : node->m_children)
        count += CountChildSurfaces(child);
    return count;
}

int TivuClipperFunctions::SurfaceCount(PathTree const& tree) const
{
    int count = 0;
    for (auto const& root : tree)
    {
        if (!root)
            break;
        count += CountChildSurfaces(root);
    }
    return count;
}

// Works in doubles, unlike LineIntersection, and leaves out untouched when it answers false.
bool TivuClipperFunctions::SolveIntersection(IntPoint p1, IntPoint p2, IntPoint p3, IntPoint p4,
                                             IntPoint& out)
{
    double const ax = static_cast<double>(p2.X - p1.X), ay = static_cast<double>(p2.Y - p1.Y);
    double const bx = static_cast<double>(p4.X - p3.X), by = static_cast<double>(p4.Y - p3.Y);
    double const cx = static_cast<double>(p1.X - p3.X), cy = static_cast<double>(p1.Y - p3.Y);
    double const t = (by * cx - bx * cy) / (ay * bx - ax * by);
    // Written as a negated range so that NaN is refused too: parallel segments divide by zero,
    // which yields NaN or infinity, and both fail here.
    if (!(t >= 0.0 && t <= 1.0))
        return false;
    double const v = (cy * ax - cx * ay) / (ax * by - ay * bx);
    if (!(v >= 0.0 && v <= 1.0))
        return false;
    out.X = static_cast<ClipperLib::cInt>(std::trunc(static_cast<double>(p1.X) + ax * t));
    out.Y = static_cast<ClipperLib::cInt>(std::trunc(static_cast<double>(p1.Y) + ay * t));
    return true;
}

std::tuple<bool, int64_t, int64_t>
TivuClipperFunctions::LineIntersection(int64_t const& x1, int64_t const& y1, int64_t const& x2,
                                       int64_t const& y2, int64_t const& x3, int64_t const& y3,
                                       int64_t const& x4, int64_t const& y4)
{
    Int128 const dx = Int128(x2) - x1, dy = Int128(y2) - y1;
    Int128 const ex = Int128(x4) - x3, ey = Int128(y4) - y3;
    Int128 const fx = Int128(x1) - x3, fy = Int128(y1) - y3;
    Int128 const den = ey * dx - ex * dy;
    // Parallel segments have no single crossing, so collinear ones are reported as not found even
    // when they overlap.
    if (den == 0)
        return {false, 0, 0};
    // numA/den is the position along the first segment, numB/den along the second. For
    // (0,0)-(10,0) and (4,-5)-(4,5), den is 100, numA 40 and numB 50, giving the point (4,0).
    Int128 const numB = fy * dx - fx * dy;
    Int128 const numA = fy * ex - fx * ey;
    // Both parameters in [0, 1], decided exactly on the integer quotients.
    auto inUnit = [den](Int128 num) { return den > 0 ? (num >= 0 && num <= den) : (num <= 0 && num >= den); };
    if (!inUnit(numB) || !inUnit(numA))
        return {false, 0, 0};
    // The offsets in extended precision: within one integer unit of the exact quotient.
    long double const d = static_cast<long double>(den);
    long double const a = static_cast<long double>(numA);
    return {true, x1 + static_cast<int64_t>(std::trunc(static_cast<long double>(dx) * a / d)),
            y1 + static_cast<int64_t>(std::trunc(static_cast<long double>(dy) * a / d))};
}

// Cleans the paths in place; tol is in drawing units. The result turns false when spike removal
// leaves a path with fewer than three points, but that path stays in the list and the others are
// still processed.
bool TivuClipperFunctions::FilterZeroLengthLines(Paths& paths, double tol, bool closed)
{
    bool result = true;
    double const unit = 1.0 / 4294967296.0;
    for (Path& path : paths)
    {
        if (closed && path.size() > 4)
        {
            // Two edges around a short one that cross each other: the short edge is a spike and collapses
            // into the crossing.
            size_t i = 0;
            while (i < path.size() && path.size() >= 3)
            {
                size_t const n = path.size();
                size_t const prev = i == 0 ? n - 1 : i - 1;
                size_t const next = i + 1 == n ? 0 : i + 1;
                size_t const after = next + 1 == n ? 0 : next + 1;
                auto const [found, x, y] =
                    LineIntersection(path[prev].X, path[prev].Y, path[i].X, path[i].Y, path[next].X,
                                     path[next].Y, path[after].X, path[after].Y);
                // The crossing replaces both ends of the short edge. i stays where it is so that
                // the new corner is tested again with its new neighbours.
                if (found)
                {
                    path[i] = IntPoint(x, y);
                    path.erase(path.begin() + static_cast<std::ptrdiff_t>(next));
                    // At the last point next is 0, so the erase shifts the corner just written
                    // down by one and i has to follow it.
                    if (next < i)
                        --i;
                }
                else
                {
                    ++i;
                }
            }
            if (path.size() < 3)
                result = false;
        }
        if (path.empty())
            continue;
        auto distance = [unit](IntPoint const& a, IntPoint const& b)
        {
            double const dx = static_cast<double>(a.X - b.X) * unit;
            double const dy = static_cast<double>(a.Y - b.Y) * unit;
            return std::sqrt(dx * dx + dy * dy);
        };
        Path kept;
        kept.reserve(path.size());
        IntPoint first = path.front();
        if (closed && distance(first, path.back()) < tol)
            first = path.back();
        kept.push_back(first);
        // Distances are taken from the last kept point, not the direct neighbour, so a run of tiny
        // steps still adds up. With tol = 1 and points at 0, 0.6 and 1.2 along a line, 0.6 is
        // dropped and 1.2 is kept.
        for (size_t k = 1; k < path.size(); ++k)
            if (!(distance(path[k], kept.back()) < tol))
                kept.push_back(path[k]);
        path = std::move(kept);
    }
    return result;
}
