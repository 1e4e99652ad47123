#pragma once
// A hierarchy of integer-numbered nodes built from (key, parent key) pairs in any order: a node whose parent
// has not arrived waits under the root and moves under its parent when the parent is inserted.
#include "Tivu/TivuExport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TIVU_EXPORT IntNode
{
public:
    IntNode() = default;

    void SetParent(std::shared_ptr<IntNode> parent);
    void AddChild(std::shared_ptr<IntNode> child);
    // Removes the first child with the same key (compared by number, not identity).
    void RemoveChild(std::shared_ptr<IntNode> child);
    std::shared_ptr<IntNode> Parent();
    std::vector<std::shared_ptr<IntNode>> Children() const;
    // The subtree as nested text: "(1: contains ((2: contains () end 2) ) end 1) ".
    std::wstring WriteChildren();

    int32_t m_key = -1;
    int32_t m_parentKey = -1;
    // Parent and children hold each other strongly: a tree keeps its nodes until the links are cleared.
    std::shared_ptr<IntNode> m_parent;
    std::vector<std::shared_ptr<IntNode>> m_children;
};

class TIVU_EXPORT IntTree
{
public:
    IntTree();

    std::shared_ptr<IntNode> Root();
    // Always empty; the nodes are reached through Root.
    std::vector<std::shared_ptr<IntNode>> Children();
    // Inserts a copy of node under its parent, or under the root while the parent is missing. Answers false.
    bool InsertNode(IntNode node);
    // Depth-first search below the root for the first node with the key.
    bool ParentIsInTree(int key, std::shared_ptr<IntNode>& found);
    bool ParentInAmongNodesChildren(int key, std::shared_ptr<IntNode>& node, std::shared_ptr<IntNode>& found);
    // Moves the waiting nodes under the root whose parent key is node's key under node.
    void ConnectChildren(std::shared_ptr<IntNode> node);

private:
    std::shared_ptr<IntNode> m_root;
    std::vector<std::shared_ptr<IntNode>> m_nodes;
};
