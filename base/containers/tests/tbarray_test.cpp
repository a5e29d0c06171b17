/*
 * Exercises the growing array TBArray, its variant for class elements and the owning pointer
 * wrappers. Size (elements in use) and total (slots allocated) are checked separately, because
 * much of the behaviour lies in when a block is kept, replaced or released. Filled builds an array
 * whose values equal their indexes, so a shifted or lost element shows up in Contents. Ownership
 * is checked by comparing pointers for plain elements and by counting live objects for class
 * elements.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "TBArray.h"

namespace {

// Reads just the elements in use; reserved slots beyond the size do not appear.
std::vector<int> Contents(const TBArray<int>& a) {
    return std::vector<int>(a.GetData(), a.GetData() + a.GetSize());
}

// The default of -9 grows in the same steps as an array from the default constructor: 9, 14, 21
// and so on.
TBArray<int> Filled(int n, int grow = -9) {
    TBArray<int> a(grow);
    for (int i = 0; i < n; ++i) a.Add(i);
    return a;
}

// A class element that counts live objects, so that leaks and double frees show.
struct Tracked {
    static int live;
    std::string s;
    Tracked() { ++live; }
    Tracked(const std::string& v) : s(v) { ++live; }
    // Declaring the copy constructor suppresses the implicit move constructor, so moved elements
    // are copied and counted here too. Assignment creates no object and leaves the count alone.
    Tracked(const Tracked& o) : s(o.s) { ++live; }
    ~Tracked() { --live; }
    Tracked& operator=(const Tracked&) = default;
    bool operator==(const Tracked& o) const { return s == o.s; }
};
int Tracked::live = 0;

}  // namespace

TEST(TBArray, GrowthStepsFromEachConstructor) {
    // A grow value of -9 starts with 9 slots and then adds half the total, rounded up: 9 + 5 = 14,
    // 14 + 7 = 21. A value of 0 gives 10 and then 20, and 4 adds four slots at a time.
    struct Case {
        int grow;
        std::vector<int> totals;  // total after each of the first Adds
    } cases[] = {
        {-9, {9, 9, 9, 9, 9, 9, 9, 9, 9, 14, 14, 14, 14, 14, 21}},
        {0, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 20}},
        {4, {4, 4, 4, 4, 8, 8, 8, 8, 12}},
    };
    for (const Case& c : cases) {
        TBArray<int> a(c.grow);
        for (size_t i = 0; i < c.totals.size(); ++i) {
            EXPECT_EQ(a.Add(int(i)), int(i));
            EXPECT_EQ(a.iGetTotal(), c.totals[i]) << "grow " << c.grow << " add " << i;
        }
    }
    TBArray<int> d;
    int seen = 0;
    std::vector<int> totals;
    // 162 elements fill the last block exactly (108 + 54), so the final total is reached without
    // another growth step.
    for (int i = 0; i < 162; ++i) {
        d.Add(i);
        if (d.iGetTotal() != seen) totals.push_back(seen = d.iGetTotal());
    }
    EXPECT_EQ(totals, (std::vector<int>{9, 14, 21, 32, 48, 72, 108, 162}));
    EXPECT_EQ(Contents(d).back(), 161);
}

TEST(TBArray, FreshArrays) {
    TBArray<int> a;
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.iGetTotal(), 0);
    // A positive grow value allocates its slots at once, while the default constructor waits for
    // the first element.
    TBArray<int> b(5);
    EXPECT_EQ(b.iGetTotal(), 5);
    EXPECT_EQ(b.Add(7), 0);
    EXPECT_EQ(b.iGetTotal(), 5);
}

TEST(TBArray, OutOfRangeAccess) {
    TBArray<int> a = Filled(3);
    TBArray<int> b;
    EXPECT_EQ(a.GetAt(-1), 0);
    EXPECT_EQ(a.GetAt(3), 0);
    EXPECT_EQ(b.GetAt(0), 0);
    int& r1 = a.GetRefAt(3);
    int& r2 = b.GetRefAt(-4);
    EXPECT_EQ(&r1, &r2);  // one scratch object for every array of the instance
    // A write through an out-of-range reference reaches no array, but is seen by the next
    // out-of-range access of another one.
    r1 = 77;
    EXPECT_EQ(b.ElementAt(10), 77);
    a.SetAt(3, 5);
    EXPECT_EQ(a.GetSize(), 3);
    a.SetAt(1, 9);
    EXPECT_EQ(a[1], 9);
}

TEST(TBArray, SetAtGrow) {
    TBArray<int> a;
    EXPECT_EQ(a.SetAtGrow(-1, 1), -1);
    // Index 7 needs 8 elements, and 9 slots are reserved on top, giving 17.
    EXPECT_EQ(a.SetAtGrow(7, 42), 0);
    EXPECT_EQ(a.GetSize(), 8);
    EXPECT_EQ(a.iGetTotal(), 17);
    EXPECT_EQ(a.GetAt(7), 42);
}

TEST(TBArray, Append) {
    TBArray<int> a = Filled(5), empty;
    EXPECT_EQ(a.Append(empty), 0);
    EXPECT_EQ(a.GetSize(), 5);
    TBArray<int> three = Filled(3);
    // The result is the index of the first appended element. It is 0 when nothing was appended,
    // which looks the same as appending to an empty array.
    EXPECT_EQ(a.Append(three), 5);
    EXPECT_EQ(Contents(a), (std::vector<int>{0, 1, 2, 3, 4, 0, 1, 2}));

    TBArray<int> g(4);
    for (int i = 0; i < 4; ++i) g.Add(i);
    const int two[] = {8, 9};
    EXPECT_EQ(g.AppendArr(two, 2), 4);
    EXPECT_EQ(g.iGetTotal(), 14);
    EXPECT_EQ(g.AppendArr(nullptr, 3), 0);
    EXPECT_EQ(g.AppendArr(two, 0), 0);
    EXPECT_EQ(g.GetSize(), 6);

    // The source is the array being enlarged, so its 8 elements must survive the change of block;
    // index 15 repeats index 7.
    EXPECT_EQ(a.Append(a), 8);  // appending an array to itself
    EXPECT_EQ(a.GetSize(), 16);
    EXPECT_EQ(a.GetAt(15), 2);
}

TEST(TBArray, InsertAt) {
    TBArray<int> a = Filled(3);
    // A position past the end first extends the array: 10 + 2 gives size 12, with the inserted
    // values at 10 and 11.
    EXPECT_EQ(a.InsertAt(10, 5, 2), 0);
    EXPECT_EQ(a.GetSize(), 12);
    EXPECT_EQ(a.GetAt(10), 5);
    EXPECT_EQ(a.GetAt(11), 5);

    TBArray<int> b = Filled(5);
    EXPECT_EQ(b.InsertAt(1, 9, 2), 0);  // room in the block: shifted through a buffer
    EXPECT_EQ(Contents(b), (std::vector<int>{0, 9, 9, 1, 2, 3, 4}));
    // 7 + 5 = 12 elements exceed the 9 slots that sufficed for the insertion before.
    EXPECT_EQ(b.InsertAt(0, 8, 5), 0);  // needs growth
    EXPECT_EQ(Contents(b), (std::vector<int>{8, 8, 8, 8, 8, 0, 9, 9, 1, 2, 3, 4}));
    EXPECT_EQ(b.InsertAt(0, 1, 0), -1);

    TBArray<int> src = Filled(3), c = Filled(2);
    c.InsertAt(1, &src);
    EXPECT_EQ(Contents(c), (std::vector<int>{0, 0, 1, 2, 1}));
}

TEST(TBArray, RemoveAtAndClear) {
    TBArray<int> a = Filled(5);
    // An index equal to the size is ignored, while a count that reaches too far is cut at the end.
    a.RemoveAt(5, 1);
    EXPECT_EQ(a.GetSize(), 5);
    a.RemoveAt(1, 2);
    EXPECT_EQ(Contents(a), (std::vector<int>{0, 3, 4}));
    a.RemoveAt(1, 100);
    EXPECT_EQ(Contents(a), (std::vector<int>{0}));
    // ClearSize keeps the block for reuse; RemoveAll gives it up.
    a.ClearSize();
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_NE(a.GetData(), nullptr);
    a.RemoveAll();
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.iGetTotal(), 0);
}

TEST(TBArray, AddWithCheck) {
    TBArray<int> a = Filled(3);
    // A duplicate yields -1, not the index of the existing element.
    EXPECT_EQ(a.AddWithCheck(1), -1);
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a.AddWithCheck(5), 3);
}

TEST(TBArray, SetSizeAndTotal) {
    TBArray<int> a = Filled(5);
    const int total = a.iGetTotal();
    // A value below the size cuts the elements but keeps the block. A value above it sets the
    // total, here from 9 down to 8, and leaves the elements alone.
    EXPECT_EQ(a.SetSizeTotal(3), 0);
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a.iGetTotal(), total);
    TBArray<int> b = Filled(5);
    EXPECT_EQ(b.SetSizeTotal(8), 0);
    EXPECT_EQ(b.iGetTotal(), 8);
    EXPECT_EQ(Contents(b), (std::vector<int>{0, 1, 2, 3, 4}));

    TBArray<int> c;
    // 4 elements plus a reserve of 9 make 13.
    EXPECT_EQ(c.SetSize(4, -1), 0);
    EXPECT_EQ(c.iGetTotal(), 13);
    EXPECT_EQ(c.SetSize(20, 3), 0);  // total 20 + 7 (half of 13 rounded up)
    EXPECT_EQ(c.iGetTotal(), 27);
    EXPECT_EQ(c.iGetGrow(), 3);
    EXPECT_EQ(c.SetSize(INT_MAX - 1, -1), 3);  // total would overflow: unchanged
    EXPECT_EQ(c.GetSize(), 20);
    EXPECT_EQ(c.SetSize(0, -1), 0);
    EXPECT_EQ(c.GetData(), nullptr);
}

TEST(TBArray, SetDataAndMoveData) {
    TBArray<int> a;
    int* p = new int[3]{1, 2, 3};
    // With 1 as the last argument the array adopts the pointer itself. MoveData gives it back and
    // leaves the array empty, so the caller then has to release it.
    EXPECT_EQ(a.SetData(p, 3, 1), 0);
    EXPECT_EQ(a.GetData(), p);
    EXPECT_EQ(a.iGetTotal(), 3);
    int* back = a.MoveData();
    EXPECT_EQ(back, p);
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.iGetTotal(), 0);
    EXPECT_EQ(a.SetData(back, 3, 0), 0);  // copied
    EXPECT_NE(a.GetData(), back);
    EXPECT_EQ(Contents(a), (std::vector<int>{1, 2, 3}));
    // The array made its own copy, so this buffer still belongs to the test.
    delete[] back;
}

TEST(TBArray, CopyAndAssign) {
    TBArray<int> src = Filled(5);
    TBArray<int> copy(src);
    // A copy allocates just the elements in use, without the source's reserve.
    EXPECT_EQ(copy.iGetTotal(), 5);
    EXPECT_EQ(Contents(copy), Contents(src));
    TBArray<int> big = Filled(12);
    int* block = big.GetData();
    big = src;
    EXPECT_EQ(big.GetData(), block);  // block large enough: kept
    EXPECT_EQ(Contents(big), Contents(src));
    TBArray<int> moved(std::move(src));
    EXPECT_EQ(src.GetSize(), 5);  // moving copies
    EXPECT_EQ(moved.GetSize(), 5);
}

TEST(TBArrayCompound, ClassElementsLiveAndDie) {
    // The count is static, so it is reset before the inner block; the braces end the lives of the
    // arrays and zero before the final check.
    Tracked::live = 0;
    {
        TBArrayCompound<Tracked> a;
        for (int i = 0; i < 20; ++i) a.Add(Tracked(std::to_string(i)));
        Tracked zero("0");
        EXPECT_EQ(a.AddWithCheck(zero), -1);          // equal by operator==
        // The extra one is zero. The shared scratch object comes into being later in this block
        // and is not counted yet.
        EXPECT_EQ(Tracked::live, a.iGetTotal() + 1);  // every slot is a live object
        a.Add(a.GetRefAt(0));  // an element of the array itself, while it grows
        EXPECT_EQ(a.GetRefAt(20).s, "0");
        // The value refers to an element that the insertion itself shifts, so it must be taken
        // before anything moves. Three copies of "5" then precede the old first element.
        a.InsertAt(0, a.GetRefAt(5), 3);
        EXPECT_EQ(a.GetRefAt(2).s, "5");
        EXPECT_EQ(a.GetRefAt(3).s, "0");
        // Removes the three copies and "0", so index i now holds i + 1, as the check on the copy b
        // relies on.
        a.RemoveAt(0, 4);
        EXPECT_EQ(a.GetRefAt(0).s, "1");
        EXPECT_EQ(a.GetAt(1000).s, "");
        TBArrayCompound<Tracked> b(a);
        EXPECT_EQ(b.GetRefAt(5).s, "6");
    }
    EXPECT_EQ(Tracked::live, 1);  // the shared scratch object remains
}

TEST(TBMasterPointerArray, OwnsOneBlock) {
    // The cast fixes the argument as a count, since a literal 0 is also a null pointer constant.
    // Counts of zero or less, here and in ReInit, leave the wrapper null.
    TBMasterPointerArray<char> none(int64_t(0));
    EXPECT_EQ(static_cast<char*>(none), nullptr);
    TBMasterPointerArray<char> a(int64_t(16));
    EXPECT_NE(static_cast<char*>(a), nullptr);
    a.ReInit(-1);
    EXPECT_EQ(static_cast<char*>(a), nullptr);
    BMPointerArrayChar b(8);
    std::memset(b, 'x', 8);
    // The wrapper takes over a block made with new[]; the test keeps no pointer to it.
    BMPointerArrayChar c(new char[4]);
    c.Clear();
    EXPECT_EQ(static_cast<char*>(c), nullptr);
}
