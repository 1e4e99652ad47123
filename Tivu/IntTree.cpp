/*
 * Builds a tree from nodes that name their parent by key. InsertNode looks for the parent below
 * m_root, falls back to m_root itself, links a copy of the node there and then lets
 * ConnectChildren collect nodes that were waiting for it. Inserting (2, parent 1), (3, parent 2)
 * and (1, parent -1) first puts 2 under the root and 3 under 2; when 1 arrives, 2 moves under it
 * and brings 3 along.
 */
#include "Tivu/IntTree.h"

#include <algorithm>
#include <utility>

void IntNode::SetParent(std::shared_ptr<IntNode> parent)
{
    m_parent = std::move(parent);
}

void IntNode::AddChild(std::shared_ptr<IntNode> child)
{
    m_children.push_back(std::move(child));
}

void IntNode::RemoveChild(std::shared_ptr<IntNode> child)
{
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [&](std::shared_ptr<IntNode> const& c) { return c->m_key == child->m_key; });
    if (it != m_children.end())
        m_children.erase(it);
}

std::shared_ptr<IntNode> IntNode::Parent()
{
    return m_parent;
}

std::vector<std::shared_ptr<IntNode>> IntNode::Children() const
{
    return m_children;
}

// Recurses through the children and leaves out this node's own key, so a leaf gives an empty text.
std::wstring IntNode::WriteChildren()
{
    std::wstring text;
    for (auto const& child : m_children)
    {
        std::wstring key = std::to_wstring(child->m_key);
        text += L"(" + key + L": contains (" + child->WriteChildren() + L") end " + key + L") ";
    }
    return text;
}

IntTree::IntTree() : m_root(std::make_shared<IntNode>()) {}

std::shared_ptr<IntNode> IntTree::Root()
{
    return m_root;
}

std::vector<std::shared_ptr<IntNode>> IntTree::Children()
{
    return m_nodes;
}

bool IntTree::InsertNode(IntNode node)
{
    std::shared_ptr<IntNode> parent;
    if (node.m_parentKey == -1 || !ParentIsInTree(node.m_parentKey, parent))
        parent = m_root;
    // The parent link is set before the copy is made, so the stored node carries it.
    node.m_parent = parent;
    auto inserted = std::make_shared<IntNode>(node);
    parent->AddChild(inserted);
    ConnectChildren(inserted);
    return false;
}

// Each child is tested before its own descendants, and found is left untouched when no key
// matches.
bool IntTree::ParentIsInTree(int key, std::shared_ptr<IntNode>& found)
{
    for (auto child : m_root->Children())
    {
        if (child->m_key == key)
        {
            found = child;
            return true;
        }
        if (ParentInAmongNodesChildren(key, child, found))
            return true;
    }
    return false;
}

bool IntTree::ParentInAmongNodesChildren(int key, std::shared_ptr<IntNode>& node,
                                         std::shared_ptr<IntNode>& found)
{
    for (auto child : node->Children())
    {
        if (child->m_key == key)
        {
            found = child;
            return true;
        }
        if (ParentInAmongNodesChildren(key, child, found))
            return true;
    }
    return false;
}

void IntTree::ConnectChildren(std::shared_ptr<IntNode> node)
{
    // Children returns a copy of the list, so RemoveChild can shrink the root's own list without
    // disturbing this loop. Only direct children of the root are looked at, since that is where
    // waiting nodes are put.
    for (auto const& child : m_root->Children())
    {
        if (child->m_parentKey != node->m_key)
            continue;
        if (child->m_parent)
            child->m_parent->RemoveChild(child);
        child->m_parent = node;
        node->AddChild(child);
    }
}
