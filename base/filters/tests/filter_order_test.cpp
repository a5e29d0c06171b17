// Sorts, the sorted-column window and the counted tree against std::sort / std::multiset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "SortedColumnWindow.h"
#include "FilterOrder.h"
#include "TreeNodePool.h"

namespace {

using Sorter = std::function<std::vector<float>(std::vector<float>, int target)>;

// Adapts sorts with different signatures to one call, so a single loop can check them. The vector
// goes in by value, so a sort works on its own copy and the shared input stays intact for the next
// one.
struct SortCase {
    const char* name;
    bool partial;  // only positions 0..target are ordered
    Sorter run;
};

// The table is built on the first call and then shared. Full sorts ignore the target index; the
// partial ones receive it as the last position that must be in order.
const std::vector<SortCase>& Sorts() {
    static const std::vector<SortCase> cases = {
        {"quick", false, [](std::vector<float> v, int) { QuickSortRange(v.data(), 0, int(v.size()) - 1); return v; }},
        {"partial quick", true,
         [](std::vector<float> v, int t) { PartialQuickSortRange(v.data(), 0, int(v.size()) - 1, t); return v; }},
        {"merge", false,
         [](std::vector<float> v, int) {
             std::vector<float> spare(v.size());
             // The sorted run is read through the returned pointer, not from v, because the merge
             // may finish in either buffer. It is copied out before both buffers go out of scope.
             float* r = MergeSortRange(v.data(), spare.data(), 0, int(v.size()) - 1);
             return std::vector<float>(r, r + v.size());
         }},
        {"shell", false, [](std::vector<float> v, int) { ShellSortValues(v.data(), int(v.size())); return v; }},
        {"selection", false, [](std::vector<float> v, int) { SelectionSortValues(v.data(), int(v.size())); return v; }},
        {"partial selection", true,
         [](std::vector<float> v, int t) { PartialSelectionSortValues(v.data(), int(v.size()), t); return v; }},
    };
    return cases;
}

// Testing for < 0 gives std::sort a strict order: equal values answer 1, so neither counts as less
// than the other.
std::vector<float> Expected(std::vector<float> v) {
    std::sort(v.begin(), v.end(), [](float a, float b) { return CompareAscending(&a, &b) < 0; });
    return v;
}

// NaN differs from itself under ==, so a pair of NaNs is accepted explicitly. 0 and -0 count as
// equal, which leaves their mutual order free.
bool SameValue(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

}  // namespace

TEST(SpeckleSorts, EverySortMatchesTheReferenceOnAssortedWindows) {
    std::mt19937 rng(7);
    std::vector<std::vector<float>> inputs = {
        {5}, {2, 1}, {3, 3, 3, 3, 3, 3, 3, 3, 3}, {9, 8, 7, 6, 5, 4, 3, 2, 1}, {1, 2, 3, 4, 5, 6, 7, 8, 9},
        {0.f, -0.f, 1, -1, 0.f, 2, -2, 1, 0},
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    inputs.push_back({4, nan, 1, 7, nan, 2, 9, 0, 3});  // NaN ranks above every number
    // The areas of square windows with sides 3, 5, 7 and 17.
    for (int n : {9, 25, 49, 289}) {
        std::vector<float> v(n);
        // With 11 possible values, an input of 289 holds some value at least 27 times.
        for (auto& x : v) x = float(rng() % 11);  // many ties
        inputs.push_back(v);
    }
    for (const auto& in : inputs) {
        const auto want = Expected(in);
        // The median position: 9 values give index 4, and a single value gives index 0.
        const int k = int(in.size()) / 2;
        for (const auto& s : Sorts()) {
            const auto got = s.run(in, k);
            // A partial sort promises nothing beyond the target, so the comparison stops at k.
            const int upto = s.partial ? k : int(in.size()) - 1;
            for (int i = 0; i <= upto; ++i)
                ASSERT_TRUE(SameValue(got[i], want[i])) << s.name << " size " << in.size() << " at " << i;
        }
    }
}

TEST(SpeckleSorts, CompareAscendingNeverAnswersZero) {
    float a = 1, b = 1;
    // Equal inputs answer 1 in either argument order, so a caller must test for < 0 and not rely
    // on a zero for ties.
    EXPECT_EQ(CompareAscending(&a, &b), 1);
    b = 2;
    EXPECT_EQ(CompareAscending(&a, &b), -1);
    EXPECT_EQ(CompareAscending(&b, &a), 1);
}

TEST(SortedColumnWindow, InitClampsAndMakesTheSideOdd) {
    // The side is held to 3..17 and an even request goes up by one: 4 gives 5, 16 gives 17, while
    // 21 and -5 land on the two limits.
    struct Case { int window, side; } cases[] = {{2, 3}, {4, 5}, {21, 17}, {-5, 3}, {3, 3}, {17, 17}, {16, 17}};
    for (const auto& c : cases) {
        SortedColumnWindow<uint8_t> w;
        w.Init(c.window);
        EXPECT_EQ(w.Side(), c.side) << c.window;
        EXPECT_EQ(w.Area(), c.side * c.side);
        // Rank is the zero-based middle of the sorted window: side 3 gives 9 / 2 = 4, side 17
        // gives 289 / 2 = 144.
        EXPECT_EQ(w.Rank(), c.side * c.side / 2);
    }
}

// Slides along a random row (with NaNs and ties) and compares every rank with a sort.
TEST(SortedColumnWindow, SlidingRanksMatchAFullSortInBothStepForms) {
    std::mt19937 rng(3);
    for (int n : {3, 5, 17}) {
        const int cols = 60;
        std::vector<std::vector<float>> column(cols, std::vector<float>(n));
        for (auto& c : column)
            for (auto& v : c) v = (rng() % 13 == 0) ? std::numeric_limits<float>::quiet_NaN() : float(rng() % 7);
        for (bool twoPass : {false, true}) {
            SortedColumnWindow<float> w;
            w.Init(n);
            // Fills the slot for the next column. This has to happen before the insert or replace
            // call that reads it.
            auto put = [&](int c) { std::copy(column[c].begin(), column[c].end(), w.Incoming()); };
            // Loads one column less than the window holds, so no rank is asked of a partly filled
            // window.
            for (int c = 0; c < n - 1; ++c) {
                put(c);
                w.InsertColumn();
                w.Advance();
            }
            for (int last = n - 1; last < cols; ++last) {
                put(last);
                float got;
                // The n-th column completes the window. Nothing has to leave yet, so this step
                // inserts without removing in both forms.
                if (last == n - 1) {
                    got = w.InsertColumnRank(w.Rank());
                } else if (twoPass) {
                    // Here the oldest column leaves before the new one enters; the other branch
                    // does both in one call and must give the same rank.
                    w.RemoveOutgoing();
                    got = w.InsertColumnRank(w.Rank());
                } else {
                    got = w.ReplaceColumnRank(w.Rank());
                }
                w.Advance();
                std::vector<float> all;
                // Rebuilds the window from its last n columns: with n = 3 and last = 4, these are
                // columns 2, 3 and 4.
                for (int c = last - n + 1; c <= last; ++c) all.insert(all.end(), column[c].begin(), column[c].end());
                const float want = Expected(all)[all.size() / 2];
                ASSERT_TRUE(SameValue(got, want)) << "n " << n << " col " << last << " two-pass " << twoPass;
            }
        }
    }
}

TEST(TreeNodePool, EqualValuesShareOneNodeAndRanksSpanTheRange) {
    TreeNodePool<int16_t> t(25);
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(t.Insert(7));
    // Duplicates raise a count, not the number of nodes, so ranks 0 to 24 all resolve to the one
    // node.
    EXPECT_EQ(t.NodeCount(), 1);
    EXPECT_EQ(t.Size(), 25);
    EXPECT_EQ(t.RankValue(0), 7);
    EXPECT_EQ(t.RankValue(24), 7);
    // Removing an absent value reports false and leaves the size alone.
    EXPECT_FALSE(t.Remove(8));
    EXPECT_EQ(t.Size(), 25);
    t.ReleaseAll();
    for (int v : {5, -3, 9, 0, 2}) t.Insert(int16_t(v));
    EXPECT_EQ(t.RankValue(0), -3);
    EXPECT_EQ(t.RankValue(4), 9);
}

TEST(TreeNodePool, ReleaseAllKeepsItsBlockForTheNextRow) {
    TreeNodePool<uint8_t> t(9);
    for (int i = 0; i < 9; ++i) t.Insert(uint8_t(i));
    EXPECT_EQ(t.BlockCount(), 1);
    for (int row = 0; row < 5; ++row) {
        t.ReleaseAll();
        EXPECT_EQ(t.NodeCount(), 0);
        // Refills with 9 down to 1, the reverse insertion order of the first fill, and still needs
        // no second block.
        for (int i = 0; i < 9; ++i) t.Insert(uint8_t(9 - i));
        EXPECT_EQ(t.BlockCount(), 1);
    }
    // Clear gives up the block as well, unlike ReleaseAll.
    t.Clear();
    EXPECT_EQ(t.BlockCount(), 0);
    EXPECT_EQ(t.Size(), 0);
}

// Random inserts and removes against a multiset: every rank after every operation.
TEST(TreeNodePool, RandomOperationsKeepRanksOfAMultiset) {
    std::mt19937 rng(11);
    TreeNodePool<double> t(49);
    std::multiset<double> ref;
    for (int op = 0; op < 3000; ++op) {
        // Forty distinct values over 3000 operations make repeated values common.
        const double v = double(rng() % 40);
        // About two operations in three insert, so the tree grows over the run; an empty reference
        // forces an insert.
        if (ref.empty() || rng() % 3) {
            ASSERT_TRUE(t.Insert(v));
            ref.insert(v);
        } else {
            const bool had = ref.count(v) > 0;
            ASSERT_EQ(t.Remove(v), had);
            // Erasing through an iterator drops one copy. Erasing by value would drop all equal
            // ones and part from the tree's count.
            if (had) ref.erase(ref.find(v));
        }
        ASSERT_EQ(t.Size(), int64_t(ref.size()));
        // The size is compared after each operation, the ranks at operations 0, 50, 100 and so on.
        if (op % 50 == 0) {
            int64_t k = 0;
            // A multiset iterates in ascending order, so its k-th element is the value of rank k.
            for (double x : ref) ASSERT_EQ(t.RankValue(k++), x);
        }
    }
}
