#pragma once
// SortedColumnWindow: the values of an n x n window kept as one sorted list while the window
// slides along a row one column at a time (the median filter's sorted-column methods).
//
// The ring holds n + 1 column slots of n values: the caller writes the entering column into
// Incoming(), then inserts or replaces; Advance moves the ring on. Every column is sorted
// once when it enters, so a step costs one sort of n values and one (Replace) or two
// (RemoveOutgoing + InsertColumnRank) walks over the list. Nothing is allocated after Init.
#include <vector>

#include "FilterOrder.h"

template <class V>
class SortedColumnWindow {
public:
    // n = window clamped to 3..17 and made odd (an even side is raised by one).
    void Init(int window) {
        n_ = window < 3 ? 3 : window > 17 ? 17 : window;
        if (n_ % 2 == 0) ++n_;
        area_ = n_ * n_;
        k_ = area_ / 2;
        nodes_.assign(static_cast<size_t>(n_) * (n_ + 1), Node{});
        ring_.assign(static_cast<size_t>(n_) * (n_ + 1), V{});
        Reset();
    }
    void Reset() {
        sorted_ = nullptr;
        free_ = nullptr;
        for (size_t i = nodes_.size(); i-- > 0;) {
            nodes_[i].next = free_;
            free_ = &nodes_[i];
        }
        ringIndex_ = 0;
    }
    int Side() const { return n_; }
    int Area() const { return area_; }
    int Rank() const { return k_; }
    V* Incoming() { return &ring_[static_cast<size_t>(ringIndex_) * n_]; }
    V* Outgoing() { return &ring_[static_cast<size_t>((ringIndex_ + 1) % (n_ + 1)) * n_]; }

    void InsertColumn() {
        V* in = Incoming();
        QuickSortRange(in, 0, n_ - 1);
        Node** link = &sorted_;
        for (int j = 0; j < n_; ++j) {
            while (*link && speckle::Less((*link)->value, in[j])) link = &(*link)->next;
            Node* node = free_;
            free_ = node->next;
            node->value = in[j];
            node->next = *link;
            *link = node;
            link = &node->next;
        }
    }
    V InsertColumnRank(int k) {
        InsertColumn();
        return RankValue(k);
    }
    // Removes the outgoing column's values and inserts the incoming ones in one walk.
    V ReplaceColumnRank(int k) {
        V* in = Incoming();
        const V* out = Outgoing();
        QuickSortRange(in, 0, n_ - 1);
        Node** link = &sorted_;
        int i = 0, j = 0;
        while (*link || j < n_) {
            Node* cur = *link;
            if (cur && i < n_ && speckle::Same(cur->value, out[i])) {
                *link = cur->next;
                cur->next = free_;
                free_ = cur;
                ++i;
            } else if (j < n_ && (!cur || speckle::LessEq(in[j], cur->value))) {
                Node* node = free_;
                free_ = node->next;
                node->value = in[j++];
                node->next = cur;
                *link = node;
                link = &node->next;
            } else {
                link = &cur->next;
            }
        }
        return RankValue(k);
    }
    // The first walk of the two-pass step: takes the (sorted) outgoing column out of the list.
    void RemoveOutgoing() {
        const V* out = Outgoing();
        Node** link = &sorted_;
        for (int i = 0; i < n_ && *link;) {
            Node* cur = *link;
            if (speckle::Same(cur->value, out[i])) {
                *link = cur->next;
                cur->next = free_;
                free_ = cur;
                ++i;
            } else {
                link = &cur->next;
            }
        }
    }
    void Advance() { ringIndex_ = (ringIndex_ + 1) % (n_ + 1); }

private:
    struct Node {
        V value{};
        Node* next = nullptr;
    };
    V RankValue(int k) const {
        const Node* node = sorted_;
        for (int i = 0; i < k && node && node->next; ++i) node = node->next;
        return node ? node->value : V{};
    }

    int n_ = 0, area_ = 0, k_ = 0, ringIndex_ = 0;
    std::vector<Node> nodes_;
    std::vector<V> ring_;
    Node* sorted_ = nullptr;
    Node* free_ = nullptr;
};
