#include <gtest/gtest.h>

#include <vector>

#include "plat/mfc/collections.h"
#include "plat/mfc/geometry.h"

namespace {
std::vector<int> items(const CArray<int, int>& a) {
    return {a.begin(), a.end()};
}
}  // namespace

TEST(CArrayTest, SetSizeKeepsValuesAndZeroFillsGrowth) {
    CArray<int, int> a;
    for (int i = 0; i < 3; ++i) a.Add(i + 1);
    a.SetSize(6, 32);
    EXPECT_EQ(items(a), (std::vector<int>{1, 2, 3, 0, 0, 0}));
    EXPECT_EQ(a.GetUpperBound(), 5);
    a.SetSize(2);
    EXPECT_EQ(items(a), (std::vector<int>{1, 2}));
    a.SetAtGrow(4, 9);
    EXPECT_EQ(items(a), (std::vector<int>{1, 2, 0, 0, 9}));
    a.SetSize(0);
    EXPECT_EQ(a.GetData(), nullptr);
}

TEST(CArrayTest, InsertAndRemoveAtBounds) {
    CArray<int, int> a;
    for (int i = 0; i < 5; ++i) a.Add(i);
    a.RemoveAt(1, 2);
    EXPECT_EQ(items(a), (std::vector<int>{0, 3, 4}));
    a.RemoveAt(2, 10);  // stops at the end
    EXPECT_EQ(items(a), (std::vector<int>{0, 3}));
    a.RemoveAt(5);
    a.RemoveAt(-1);
    EXPECT_EQ(a.GetSize(), 2);
    a.InsertAt(1, 7, 2);
    EXPECT_EQ(items(a), (std::vector<int>{0, 7, 7, 3}));
    a.InsertAt(6, 8);  // past the end grows
    EXPECT_EQ(items(a), (std::vector<int>{0, 7, 7, 3, 0, 0, 8}));
    CArray<int, int> b;
    b.Copy(a);
    b.Append(a);
    EXPECT_EQ(b.GetSize(), 14);
    b.InsertAt(0, &b);  // inserting itself
    EXPECT_EQ(b.GetSize(), 28);
}

TEST(CListTest, PositionsIterateAndSurviveOtherRemovals) {
    CList<int, int> l;
    const POSITION p2 = l.AddTail(2);
    l.AddHead(1);
    l.AddTail(4);
    l.InsertAfter(p2, 3);
    std::vector<int> seen;
    for (POSITION p = l.GetHeadPosition(); p;) seen.push_back(l.GetNext(p));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
    l.RemoveAt(l.Find(3));
    EXPECT_EQ(l.GetAt(p2), 2);
    EXPECT_EQ(l.FindIndex(2), l.GetTailPosition());
    EXPECT_EQ(l.FindIndex(3), nullptr);
    EXPECT_EQ(l.RemoveHead(), 1);
    EXPECT_EQ(l.RemoveTail(), 4);
    EXPECT_EQ(l.GetCount(), 1);
    l.RemoveAll();
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_EQ(l.GetHeadPosition(), nullptr);
}

TEST(CRectTest, NormaliseIntersectUnion) {
    CRect r(10, 20, 0, 5);
    EXPECT_TRUE(r.IsRectEmpty());
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(0, 5, 10, 20));
    EXPECT_EQ(r.Width(), 10);
    EXPECT_TRUE(r.PtInRect(CPoint(0, 5)));
    EXPECT_FALSE(r.PtInRect(CPoint(10, 5)));

    CRect i;
    EXPECT_TRUE(i.IntersectRect(&r, CRect(5, 0, 20, 10)));
    EXPECT_EQ(i, CRect(5, 5, 10, 10));
    EXPECT_FALSE(i.IntersectRect(&r, CRect(10, 5, 20, 10)));  // touching edges only
    EXPECT_TRUE(i.IsRectNull());

    CRect u;
    EXPECT_TRUE(u.UnionRect(&r, CRect(3, 3, 3, 3)));  // empty operand ignored
    EXPECT_EQ(u, r);
    EXPECT_EQ(r | CRect(-5, 0, 1, 1), CRect(-5, 0, 10, 20));
    r.InflateRect(1, 2);
    r.OffsetRect(1, 1);
    EXPECT_EQ(r, CRect(0, 4, 12, 23));
}
