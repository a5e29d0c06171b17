/*
 * Insert and Remove descend recursively and rebalance on the way back up, which also refreshes the
 * subtree totals that RankValue steers by. Tree nodes and free nodes share the same storage: a
 * free node is chained through its right pointer, so a removed one serves the next insertion
 * without allocation. Insert secures a free node before descending, because the recursion takes
 * one unchecked. Ordering comes from speckle::Less, so all NaNs share one node above the numbers.
 */
#pragma once
// TreeNodePool: a counted balanced (AVL) tree of window values for the median filter's tree
// method: one node per distinct value with its multiplicity, the nodes taken from blocks that
// are kept across rows (ReleaseAll) and freed by Clear. Each node also keeps the total count of
// its subtree, so RankValue descends in O(log n). Insert reports false when no node could be
// allocated (the tree is then unchanged).
#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "FilterOrder.h"

template <class V>
class TreeNodePool {
public:
    // Block sizes double up to the cap: area 9 gives blocks of 9, then min(16, 18) = 16, then 16
    // each time.
    explicit TreeNodePool(int area = 9)
        : nextBlockSize_(std::max(2, area)), maxBlockSize_(std::max(16, area)) {}
    ~TreeNodePool() { Clear(); }
    // The blocks are raw owning pointers; a copy would delete them a second time.
    TreeNodePool(const TreeNodePool&) = delete;
    TreeNodePool& operator=(const TreeNodePool&) = delete;

    bool Insert(V value) {
        // Demanded even if the value turns out to be present and only its count rises, since that
        // is not known until the descent.
        if (!free_ && !AddBlock()) return false;
        root_ = InsertAt(root_, value);
        return true;
    }
    bool Remove(V value) {
        bool found = false;
        root_ = RemoveAt(root_, value, found);
        return found;
    }
    // The value of rank k (ascending, counting multiplicities, from 0); V{} when k is outside.
    V RankValue(int64_t k) const {
        // For 5, 5, 7 with 5 at the root, k = 2 is not below 0 + 2, so it becomes 0 and the right
        // child 7 is returned. A negative k runs left to null.
        const Node* node = root_;
        while (node) {
            const int64_t left = Total(node->left);
            if (k < left) {
                node = node->left;
            } else if (k < left + node->count) {
                return node->value;
            } else {
                k -= left + node->count;
                node = node->right;
            }
        }
        return V{};
    }
    int NodeCount() const { return nodeCount_; }
    int BlockCount() const { return static_cast<int>(blocks_.size()); }
    int64_t Size() const { return Total(root_); }

    // Every node back to the free list; the blocks stay.
    void ReleaseAll() {
        root_ = nullptr;
        // The list must start empty, or relinking nodes already in it would close the chain into a
        // loop.
        free_ = nullptr;
        nodeCount_ = 0;
        for (size_t b = 0; b < blocks_.size(); ++b)
            for (int i = 0; i < blockSizes_[b]; ++i) Push(&blocks_[b][i]);
    }
    // nextBlockSize_ keeps its grown value, so a later Insert allocates a block of that size.
    void Clear() {
        for (Node* block : blocks_) delete[] block;
        blocks_.clear();
        blockSizes_.clear();
        root_ = free_ = nullptr;
        nodeCount_ = 0;
    }

private:
    struct Node {
        V value{};
        Node* left = nullptr;
        Node* right = nullptr;
        int8_t height = 1;
        int32_t count = 1;
        int64_t total = 1;
    };

    bool AddBlock() {
        Node* block = new (std::nothrow) Node[nextBlockSize_];
        if (!block) return false;
        try {
            blocks_.push_back(block);
            blockSizes_.push_back(nextBlockSize_);
        } catch (...) {
            delete[] block;
            // If the second push_back threw, the pointer is already stored. Dropping it keeps both
            // vectors the same length, as ReleaseAll indexes them together.
            if (blocks_.size() > blockSizes_.size()) blocks_.pop_back();
            return false;
        }
        for (int i = 0; i < nextBlockSize_; ++i) Push(&block[i]);
        nextBlockSize_ = std::min(maxBlockSize_, 2 * nextBlockSize_);
        return true;
    }
    // Wipes the node, so its children must be read beforehand.
    void Push(Node* node) {
        *node = Node{};
        node->right = free_;
        free_ = node;
    }
    static int Height(const Node* n) { return n ? n->height : 0; }
    static int64_t Total(const Node* n) { return n ? n->total : 0; }
    static void Update(Node* n) {
        n->height = static_cast<int8_t>(1 + std::max(Height(n->left), Height(n->right)));
        n->total = n->count + Total(n->left) + Total(n->right);
    }
    static Node* RotateRight(Node* n) {
        Node* l = n->left;
        n->left = l->right;
        l->right = n;
        // n is now the child of l, so it is updated first; l's height and total are computed from
        // it.
        Update(n);
        Update(l);
        return l;
    }
    static Node* RotateLeft(Node* n) {
        Node* r = n->right;
        n->right = r->left;
        r->left = n;
        Update(n);
        Update(r);
        return r;
    }
    // Needs correct children whose heights differ by at most 2. When the inner grandchild is
    // taller, a first rotation moves it outward: 3 with left child 1 whose right child is 2
    // becomes 2 over 1 and 3.
    static Node* Balance(Node* n) {
        Update(n);
        const int b = Height(n->right) - Height(n->left);
        if (b < -1) {
            if (Height(n->left->right) > Height(n->left->left)) n->left = RotateLeft(n->left);
            return RotateRight(n);
        }
        if (b > 1) {
            if (Height(n->right->left) > Height(n->right->right)) n->right = RotateRight(n->right);
            return RotateLeft(n);
        }
        return n;
    }
    Node* InsertAt(Node* n, V value) {
        if (!n) {
            Node* node = free_;
            free_ = node->right;
            *node = Node{};
            node->value = value;
            ++nodeCount_;
            return node;
        }
        if (speckle::Less(value, n->value)) {
            n->left = InsertAt(n->left, value);
        } else if (speckle::Less(n->value, value)) {
            n->right = InsertAt(n->right, value);
        } else {
            // The shape is unchanged, so no balancing is needed here; the ancestors' totals are
            // refreshed as the recursion unwinds.
            ++n->count;
            ++n->total;
            return n;
        }
        return Balance(n);
    }
    // Unlinks the leftmost node and returns the rebalanced remainder. The node in min still has
    // its old links and total, which RemoveAt replaces.
    Node* TakeMin(Node* n, Node*& min) {
        if (!n->left) {
            min = n;
            return n->right;
        }
        n->left = TakeMin(n->left, min);
        return Balance(n);
    }
    Node* RemoveAt(Node* n, V value, bool& found) {
        if (!n) return nullptr;
        if (speckle::Less(value, n->value)) {
            n->left = RemoveAt(n->left, value, found);
        } else if (speckle::Less(n->value, value)) {
            n->right = RemoveAt(n->right, value, found);
        } else {
            found = true;
            if (n->count > 1) {
                --n->count;
                --n->total;
                return n;
            }
            Node* left = n->left;
            Node* right = n->right;
            Push(n);
            --nodeCount_;
            if (!right) return left;
            Node* min = nullptr;
            Node* rest = TakeMin(right, min);
            min->left = left;
            min->right = rest;
            // The successor takes the removed node's place with its own count, and Balance
            // recomputes its height and total from the new children.
            return Balance(min);
        }
        return Balance(n);
    }

    Node* root_ = nullptr;
    Node* free_ = nullptr;
    int nodeCount_ = 0;
    int nextBlockSize_;
    int maxBlockSize_;
    std::vector<Node*> blocks_;
    std::vector<int> blockSizes_;
};
