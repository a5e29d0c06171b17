// Typed row-block views: sampling, storing with saturation, magnitudes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "RasterBlock.h"

using RasterBlock::CreateData;

TEST(RasterBlock, BilinearSamplingRepeatsTheEdge) {
    std::vector<uint8_t> px = {10, 20, 30, 40, 50, 60};  // 3 x 2
    void* holder = px.data();
    auto v = CreateData(&holder, 3, 2, 1);
    ASSERT_TRUE(v);
    EXPECT_DOUBLE_EQ(v->GetValue(3.0, 2.0).real(), 60);  // both pulled back to the last
    EXPECT_DOUBLE_EQ(v->GetValue(2.5, 0.0).real(), 30);  // the missing neighbour repeats 30
    EXPECT_DOUBLE_EQ(v->GetValue(0.5, 0.5).real(), 30);  // (10 + 20 + 40 + 50) / 4
    EXPECT_DOUBLE_EQ(v->GetValue(1.0, 1.0).real(), 50);
    EXPECT_DOUBLE_EQ(v->GetValue(1.0, 1.0).imag(), 0);
}

TEST(RasterBlock, StoresSaturateAtTheTypesRange) {
    std::vector<uint8_t> b(2);
    void* hb = b.data();
    auto v8 = CreateData(&hb, 2, 1, 1);
    v8->SetValue(0, 0, 300.7);
    v8->SetValue(1, 0, -1.7);
    EXPECT_EQ(b[0], 255);
    EXPECT_EQ(b[1], 0);
    std::vector<uint16_t> u(1);
    void* hu = u.data();
    CreateData(&hu, 1, 1, 3)->SetValue(0, 0, -1.7);
    EXPECT_EQ(u[0], 0);
    std::vector<float> f(1);
    void* hf = f.data();
    CreateData(&hf, 1, 1, 7)->SetValue(0, 0, -1.7);
    EXPECT_FLOAT_EQ(f[0], -1.7f);
    std::vector<int16_t> s(1);
    void* hs = s.data();
    const double minus7[2] = {-7, 0};
    CreateData(&hs, 1, 1, 4)->SetComplexValue(0, 0, minus7);
    EXPECT_EQ(s[0], 7);  // a real view stores the magnitude
    const double nan[2] = {std::nan(""), 0};
    CreateData(&hs, 1, 1, 4)->SetComplexValue(0, 0, nan);
    EXPECT_EQ(s[0], 0);
}

TEST(RasterBlock, ComplexViews) {
    std::vector<int16_t> c(2);
    void* h = c.data();
    auto v = CreateData(&h, 1, 1, 14);
    ASSERT_TRUE(v);
    const double z[2] = {1.9, -2.9};
    v->SetComplexValue(0, 0, z);
    EXPECT_EQ(c[0], 1);
    EXPECT_EQ(c[1], -2);
    v->SetValue(0, 0, 99);  // a complex view ignores real stores
    EXPECT_EQ(c[0], 1);
    std::vector<float> cf = {3, -4};
    void* hf = cf.data();
    EXPECT_DOUBLE_EQ(CreateData(&hf, 1, 1, 9)->GetAbs(0, 0), 5.0);
    std::vector<int32_t> ri = {-5};
    void* hi = ri.data();
    EXPECT_DOUBLE_EQ(CreateData(&hi, 1, 1, 6)->GetAbs(1, 1), 5.0);
}

TEST(RasterBlock, FollowsTheCallersBuffer) {
    std::vector<double> a = {1}, b = {2};
    void* holder = a.data();
    auto v = CreateData(&holder, 1, 1, 8);
    EXPECT_EQ(v->GetValue(0, 0).real(), 1);
    holder = b.data();
    EXPECT_EQ(v->GetValue(0, 0).real(), 2);
    EXPECT_EQ(v->GetData(), b.data());
}

TEST(RasterBlock, NoViewForUnsignedComplexAndUnknownCodes) {
    std::vector<uint8_t> px(8);
    void* h = px.data();
    for (int code : {0, 11, 13, 15, 17, -1}) EXPECT_FALSE(CreateData(&h, 1, 1, code)) << code;
    EXPECT_FALSE(CreateData(&h, 0, 1, 1));
}
