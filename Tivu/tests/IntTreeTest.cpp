/*
 * Checks a tree built from nodes that may arrive before their parents and name them by number.
 * InsertNode hangs a node under the first one whose key matches, or under the root while there is
 * none, and waiting children move once their parent comes. WriteChildren turns the result into
 * text, so the whole shape is compared at once. Nodes hold strong pointers both up and down, which
 * is why the tests end with Unlink.
 */
#include "Tivu/IntTree.h"

namespace
{
IntNode Node(int key, int parent)
{
    IntNode n;
    n.m_key = key;
    n.m_parentKey = parent;
    return n;
}

// Breaks the strong parent-child cycles so that the nodes are freed.
void Unlink(std::shared_ptr<IntNode> const& node)
{
    // Children are visited before the list is cleared, since afterwards nothing here would lead to
    // them.
    for (auto const& c : node->Children())
        Unlink(c);
    node->m_children.clear();
    node->m_parent.reset();
}
} // namespace

#include <gtest/gtest.h>

TEST(IntTree, NodesWaitUnderTheRootUntilTheirParentArrives)
{
    IntTree tree;
    EXPECT_FALSE(tree.InsertNode(Node(2, 1)));
    EXPECT_EQ(tree.Root()->WriteChildren(), L"(2: contains () end 2) ");
    EXPECT_FALSE(tree.InsertNode(Node(3, 1)));
    // Node 1 takes over both 2 and 3 from the root, in the order they came.
    EXPECT_FALSE(tree.InsertNode(Node(1, -1)));
    EXPECT_EQ(tree.Root()->WriteChildren(),
              L"(1: contains ((2: contains () end 2) (3: contains () end 3) ) end 1) ");
    EXPECT_FALSE(tree.InsertNode(Node(4, 3)));
    EXPECT_FALSE(tree.InsertNode(Node(-5, 7)));
    EXPECT_EQ(tree.Root()->WriteChildren(),
              L"(1: contains ((2: contains () end 2) (3: contains ((4: contains () end 4) ) end 3) ) end 1) "
              L"(-5: contains () end -5) ");

    std::shared_ptr<IntNode> found;
    ASSERT_TRUE(tree.ParentIsInTree(4, found));
    EXPECT_EQ(found->Parent()->m_key, 3);
    EXPECT_EQ(found->Parent()->Parent()->m_key, 1);
    EXPECT_EQ(found->Parent()->Parent()->Parent(), tree.Root());
    EXPECT_FALSE(tree.ParentIsInTree(-1, found)); // the root itself is not searched
    EXPECT_TRUE(tree.Children().empty());
    Unlink(tree.Root());
}

TEST(IntTree, RepeatedKeysResolveToTheFirstInDepthFirstOrder)
{
    IntTree tree;
    tree.InsertNode(Node(1, -1));
    tree.InsertNode(Node(5, 1));
    tree.InsertNode(Node(5, -1));
    tree.InsertNode(Node(6, 5)); // under the first 5, the one below 1
    EXPECT_EQ(
        tree.Root()->WriteChildren(),
        L"(1: contains ((5: contains ((6: contains () end 6) ) end 5) ) end 1) (5: contains () end 5) ");

    // Removal is by number: the first child with the key goes, whichever node was meant.
    auto root = tree.Root();
    // Holding the pointer keeps the node alive after its removal; it is then out of the root's
    // reach and needs its own Unlink.
    auto second = root->Children()[1];
    root->RemoveChild(second);
    EXPECT_EQ(root->Children().size(), 1u);
    root->RemoveChild(std::make_shared<IntNode>(Node(42, -1)));
    EXPECT_EQ(root->Children().size(), 1u);
    Unlink(root);
    Unlink(second);
}

TEST(IntTree, CopiesAreShallow)
{
    IntTree tree;
    tree.InsertNode(Node(1, -1));
    IntTree copy(tree);
    copy.InsertNode(Node(2, 1));
    EXPECT_EQ(tree.Root(), copy.Root());
    // The copied node has its own child list pointing at the same children, so adding to it leaves
    // the original's count at 1.
    IntNode node = *tree.Root()->Children()[0];
    EXPECT_EQ(node.Children()[0]->m_key, 2);
    node.AddChild(std::make_shared<IntNode>(Node(3, 1)));
    EXPECT_EQ(tree.Root()->Children()[0]->Children().size(), 1u);
    Unlink(tree.Root());
}
