// User data, the dynamic array and geometry.
#include <gtest/gtest.h>

#include <cstring>

#include "gw/gwdynarray.h"
#include "gw/gwgeom.h"
#include "gw/gwud.h"

namespace
{

// Checks three groups of value types without opening a window: a datum keeps its kind and content
// when copied or sliced to its base class, a dynamic array counts, zeroes and copies its elements
// as raw bytes, and a rectangle leaves out its right and bottom edge. The array tests rest on the
// constructor's arguments, which are the first element count, the element size in bytes and the
// growth step. Each test builds its own objects, so they can run in any order.
TEST(BaseUD, WhatADatumCarriesSurvivesCopiesAndSlicing)
{
    GwUD empty;
    EXPECT_TRUE(empty.is_null());
    EXPECT_TRUE(GwUD(nullptr).is_null());

    GwUDInt close(3513);
    GwUD sliced = close; // a job table keeps its copy as a plain GwUD
    EXPECT_EQ(sliced.kind(), GwUD::INTEGER);
    EXPECT_EQ(sliced.to_int(), 3513);
    EXPECT_FALSE(sliced.is_null());
    EXPECT_FALSE(GwUDInt(0).is_null()); // an integer 0 is still a datum

    int object = 0;
    GwUDCore core(&object);
    const GwUD& ref = core;
    EXPECT_EQ(ref.pointer(), &object);
    EXPECT_EQ(ref.as<int>(), &object);
    // A clone made through the base reference is still a CORE datum and holds the same address, so
    // the object pointed to is shared and not copied.
    std::unique_ptr<GwUD> copy = ref.clone();
    EXPECT_EQ(copy->kind(), GwUD::CORE);
    EXPECT_EQ(copy->pointer(), &object);
    EXPECT_TRUE(GwUDCore().is_null()); // a cleared binding
    EXPECT_EQ(GwUDCore(GwUD(&object)).object(), &object);
}

// The typed arrays reach the protected resize through a subclass.
struct Array : GwDynArray
{
    using GwDynArray::GwDynArray;
    using GwDynArray::resize;
};

TEST(BaseDynArray, ElementsStartAtZeroAndAccessGrowsTheArray)
{
    Array a(3, int(sizeof(void*)), 1);
    EXPECT_EQ(a.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a.at<void*>(i), nullptr);
    int x = 0;
    a.at<void*>(1) = &x;
    EXPECT_EQ(a.size(), 3);
    // Index 5 needs six elements and the step is 1, so the size becomes exactly 6 and the skipped
    // elements come up as null.
    a.at<void*>(5) = &x; // beyond the end
    EXPECT_EQ(a.size(), 6);
    EXPECT_EQ(a.at<void*>(4), nullptr);
    EXPECT_EQ(a.at<void*>(1), &x);
    void** fresh = static_cast<void**>(a.access(-1)); // one more at the end
    EXPECT_EQ(a.size(), 7);
    EXPECT_EQ(*fresh, nullptr);
    EXPECT_EQ(a.access(-2), nullptr);
}

TEST(BaseDynArray, GrowthComesInWholeSteps)
{
    Array a(0, 8, 10);
    EXPECT_EQ(a.size(), 0);
    a.at<double>(0) = 1.5;
    EXPECT_EQ(a.size(), 10);
    // Index 25 needs 26 elements, which the step of 10 rounds up to 30. The append below then
    // needs 31 and gives 40.
    a.at<double>(25) = 2.5;
    EXPECT_EQ(a.size(), 30);
    a.access(-1);
    EXPECT_EQ(a.size(), 40);
    EXPECT_DOUBLE_EQ(a.at<double>(0), 1.5);
    EXPECT_DOUBLE_EQ(a.at<double>(25), 2.5);
    const Array& c = a;
    EXPECT_EQ(c.access(40), nullptr); // reading never grows
    EXPECT_NE(c.access(39), nullptr);
}

TEST(BaseDynArray, CopyIsByteForByteAndIndependent)
{
    Array a(2, 4, 1);
    a.at<int>(0) = 7;
    a.at<int>(1) = -3;
    Array b(a);
    EXPECT_EQ(b.size(), 2);
    EXPECT_EQ(b.element_size(), 4);
    EXPECT_EQ(b.at<int>(1), -3);
    b.at<int>(0) = 99;
    EXPECT_EQ(a.at<int>(0), 7);
}

TEST(BaseDynArray, ElementsThatComeBackAfterAShrinkAreZero)
{
    Array a(4, 4, 1);
    for (int i = 0; i < 4; ++i)
        a.at<int>(i) = 0x5A5A5A5A;
    a.resize(1);
    a.resize(4);
    EXPECT_EQ(a.at<int>(0), 0x5A5A5A5A);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(a.at<int>(i), 0) << i;
    // A negative size is refused with 0 and leaves the array as it was.
    EXPECT_EQ(a.resize(-1), 0);
    EXPECT_EQ(a.size(), 4);
}

TEST(BaseGeometry, RectangleEdgesAndCorners)
{
    GwRectangle r(10, 20, 30, 40);
    EXPECT_EQ(r.right(), 40);
    EXPECT_EQ(r.bottom(), 60);
    EXPECT_TRUE(r.contains(GwPoint(10, 20)));  // left and top are inside
    EXPECT_FALSE(r.contains(GwPoint(40, 30))); // right is outside
    EXPECT_FALSE(r.contains(GwPoint(20, 60))); // bottom is outside
    EXPECT_TRUE(r.contains(GwPoint(39, 59)));
    EXPECT_EQ(GwRectangle(GwPoint(0, 0), GwPoint(22, 21)), GwRectangle(0, 0, 22, 21));
    // The corners may come in any order: the left edge is the smaller x, 1, the top the smaller y,
    // 2, and the size is 5 - 1 = 4 by 9 - 2 = 7.
    EXPECT_EQ(GwRectangle(GwPoint(5, 9), GwPoint(1, 2)), GwRectangle(1, 2, 4, 7));
    EXPECT_EQ(GwRectangle(GwPosition(1, 2), GwDimension(3, 4)).dimension(), GwDimension(3, 4));
    EXPECT_TRUE(GwRectangle(0, 0, 0, 5).is_empty());
    EXPECT_DOUBLE_EQ(GwPoint(0, 0).distance(GwPoint(3, 4)), 5.0);
    EXPECT_EQ(GwPosition(GwPoint(7, 8)), GwPosition(7, 8));
}

} // namespace
