// Positions by the rational function model a row at a time: every vector path against
// execFun_5 bit for bit, and whole runs over an elevation model with voids, a geoid and an
// auxiliary output giving the files of the cell-by-cell form byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "InstructionSets.h"
#include "RpcRows.h"
#include "kernel_scene.h"

namespace {

uint64_t Bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The paths this processor runs, the reference last.
std::vector<int> RowPaths() {
    std::vector<int> p = {rpcrows::kRpcRowsBase};
    if (iCpuVectorLevel() >= kVectorAvx2) p.push_back(rpcrows::kRpcRowsAvx2);
    return p;
}

struct PinnedPath {
    explicit PinnedPath(int path) { rpcrows::SetRpcRowsPath(path); }
    ~PinnedPath() { rpcrows::SetRpcRowsPath(-1); }
};

// Coefficients of every term, of mixed signs and magnitudes: each term shows in the bits.
rpcrows::Model FullModel() {
    rpcrows::Model m;
    const double o[5] = {10.14, 45.14, 480, 2048, 2047.5};
    const double s[5] = {0.14, 0.13, 510, 2048, 2047};
    std::memcpy(m.offsets, o, sizeof o);
    std::memcpy(m.scales, s, sizeof s);
    for (int i = 0; i < 80; ++i)
        m.coeffs[i] = (i % 20 == 0 ? 1.0 : 0.0) + 0.0137 * ((i * 37) % 23 - 11) / (1 + i % 7);
    return m;
}

}  // namespace

TEST(RpcRows, EveryPathGivesTheBitsOfExecFun) {
    rpcrows::Model zeroDen = FullModel();
    // The pixel denominator is 0 everywhere (-1), the line denominator L crosses 0 at the
    // column on the longitude offset.
    for (int i = 0; i < 20; ++i) zeroDen.coeffs[20 + i] = zeroDen.coeffs[60 + i] = 0;
    zeroDen.coeffs[61] = 1;
    const struct {
        const char* name;
        rpcrows::Model model;
    } models[] = {{"all terms", FullModel()}, {"zero denominators", zeroDen}};
    // Widths that leave 0 to 3 cells after the last whole vector.
    for (const auto& c : models)
        for (const int n : {1, 2, 3, 4, 5, 7, 8, 61, 256})
            for (const int path : RowPaths()) {
                SCOPED_TRACE(::testing::Message()
                             << c.name << ", " << n << " cells, path " << path);
                const rpcrows::Model& m = c.model;
                const double latDeg = 45.0 + 0.0173 * n;
                std::vector<double> L(n), h(n), sample(n), line(n);
                for (int k = 0; k < n; ++k) {
                    // Column 3 lies on the longitude offset.
                    const double lonDeg = m.offsets[0] + (k - 3) * 0.0011;
                    L[k] = rpcrows::NormalisedLongitude(m, lonDeg);
                    h[k] = k % 5 == 4 ? -120.25 : 35.5 * k + 0.125;
                }
                rpcrows::RowTerms t;
                rpcrows::PrepareRow(m, latDeg, t);
                rpcrows::Positions(m, t, L.data(), h.data(), n, sample.data(), line.data(), path);
                for (int k = 0; k < n; ++k) {
                    double p[5] = {m.offsets[0] + (k - 3) * 0.0011, latDeg, h[k], 0, 0};
                    execFun_5(p, m.offsets, m.scales, m.coeffs);
                    EXPECT_EQ(Bits(sample[k]), Bits(p[3])) << k << ": " << sample[k] << " " << p[3];
                    EXPECT_EQ(Bits(line[k]), Bits(p[4])) << k << ": " << line[k] << " " << p[4];
                }
            }
}

TEST(RpcRows, PinnedPathsFallBackToWhatTheProcessorRuns) {
    {
        PinnedPath pin(rpcrows::kRpcPerCell);
        EXPECT_EQ(rpcrows::RpcRowsPath(), rpcrows::kRpcPerCell);
    }
    {
        PinnedPath pin(rpcrows::kRpcRowsAvx2);
        EXPECT_EQ(rpcrows::RpcRowsPath(),
                  iCpuVectorLevel() >= kVectorAvx2 ? rpcrows::kRpcRowsAvx2 : rpcrows::kRpcRowsBase);
    }
    // The choice of its own follows the installation's sets.
    EXPECT_EQ(rpcrows::RpcRowsPath(),
              iVectorLevel() >= kVectorAvx2 ? rpcrows::kRpcRowsAvx2 : rpcrows::kRpcRowsBase);
}

namespace {

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct RpcRun : ::testing::Test {
    TempDir dir;
    // Wider than one run of cells of a row (256), and not a multiple of the vectors.
    Scene scene{2e-4, 1e-4, 301, 23};
    RFM_Struct rpc;

    RpcRun() {
        // Over the grid: samples from longitude, lines from latitude, both shifted by the
        // height (300 m about one sample) and bent by quadratic terms.
        rpc.RFM_flag = 1;
        rpc.lon_offset = scene.files.frame.left / kDeg;
        rpc.lat_offset = scene.files.frame.top / kDeg;
        rpc.height_offset = 0;
        rpc.lon_scale = rpc.lat_scale = 1;
        rpc.height_scale = 1;
        rpc.pixel_offset = -20;
        rpc.line_offset = 10;
        rpc.pixel_scale = 0.7 / (scene.files.frame.step2 / kDeg);
        rpc.line_scale = -1 / (scene.files.frame.step1 / kDeg);
        rpc.pixNum[1] = 1;
        rpc.pixNum[3] = 0.0033 * scene.files.frame.step2 / kDeg;
        rpc.pixNum[7] = 9;
        rpc.pixDen[0] = 1;
        rpc.pixDen[1] = 0.4;
        rpc.lineNum[2] = 1;
        rpc.lineNum[3] = 0.002 * scene.files.frame.step1 / kDeg;
        rpc.lineNum[4] = 3;
        rpc.lineDen[0] = 1;
    }

    // Heights over the grid and a cell more on every side, int16 metres with a band of voids.
    std::string WriteDem(int type) {
        const GeoCoordTag corners = scene.GridCorners(1);
        RasterRecipe recipe;
        recipe.type = type;
        recipe.width = scene.W + 2;
        recipe.height = scene.H + 2;
        recipe.value = [type](int x, int y, double& re, double&) {
            re = type == RDP_SINT16 && x >= 40 && x < 47 ? -32768.0
                                                         : 200 + 37 * ((x * 7 + y * 3) % 29);
        };
        recipe.corners = &corners;
        recipe.statsMin = -1000;
        recipe.statsMax = 9000;
        return WriteRaster(dir.File("dem" + std::to_string(type) + ".rdp"), recipe);
    }
};

// Input values: positive, above a background of 5.
void Value(int x, int y, double& re, double& im) {
    re = 7 + (x * 7 + y * 3) % 90;
    im = ((x + y) % 2 ? 1 : -1) * (6 + (x * 5 + y) % 40);
}

}  // namespace

TEST_F(RpcRun, RowPathsWriteTheFilesOfTheCellByCellForm) {
    // A geoid of 10-degree cells, 37 x 19 from -180 and -90.
    CMemoryMapRDP geoid;
    geoid.bCreateDataOfType(37, 19, RDP_FLOAT32, 5);
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 37; ++x)
            static_cast<float*>(geoid.pGetRow(y))[x] =
                static_cast<float>(((x * 13 + y * 7) % 61) - 30);
    const struct {
        int in, out, dem;  // dem 0: no elevation model
        bool aux, withGeoid;
    } cases[] = {{7, 7, RDP_SINT16, true, true},
                 {7, 7, RDP_SINT16, false, false},
                 {14, 3, RDP_FLOAT32, true, false},
                 {9, 9, RDP_SINT16, false, true},
                 {1, 1, 0, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.in << " -> " << c.out << " over " << c.dem << (c.aux ? " with aux" : "")
                     << (c.withGeoid ? " with geoid" : ""));
        RasterRecipe recipe;
        recipe.type = c.in;
        recipe.width = recipe.height = 201;
        recipe.value = Value;
        recipe.statsMin = 5;
        recipe.statsMax = 200;
        recipe.rpc = &rpc;
        const std::string inPath = WriteRaster(dir.File("in.rdp"), recipe);
        const std::string demPath = c.dem ? WriteDem(c.dem) : std::string();
        std::string outputs[3], auxes[3];
        std::vector<int> paths = RowPaths();
        paths.push_back(rpcrows::kRpcPerCell);
        for (size_t i = 0; i < paths.size(); ++i) {
            PinnedPath pin(paths[i]);
            CFileLayer in, dem, out, aux, none1, none2, none3;
            ASSERT_TRUE(OpenLayer(in, inPath));
            if (c.dem) {
                ASSERT_TRUE(OpenLayer(dem, demPath));
            }
            scene.files.output = dir.File("o" + std::to_string(i) + ".rdp");
            const std::string auxPath = dir.File("a" + std::to_string(i) + ".rdp");
            ASSERT_TRUE(CreateLayer(out, scene.files.output, scene.W, scene.H, c.out));
            if (c.aux) {
                ASSERT_TRUE(CreateLayer(aux, auxPath, scene.W, scene.H, c.dem));
            }
            const int r = scene.model.Orthorectification_Ex_OpenMP(
                in, nullptr, 0, c.dem ? dem : none1, nullptr, 0, out, nullptr, c.aux ? aux : none2,
                nullptr, none3, c.withGeoid ? &geoid : nullptr, scene.files, scene.datum, 3,
                nullptr, nullptr, 1, 0, 1);
            ASSERT_EQ(r, 1);
            out.Close();
            if (c.aux) aux.Close();
            outputs[i] = Bytes(scene.files.output);
            if (c.aux) auxes[i] = Bytes(auxPath);
        }
        const size_t ref = paths.size() - 1;
        // The scene: the first columns lie left of the image (the background of cell 0),
        // most cells inside it.
        const RasterValues v = ReadValues(scene.files.output);
        const auto background = std::count(v.re.begin(), v.re.end(), v.re[0]);
        EXPECT_GT(background, 10 * scene.H);
        EXPECT_LT(background, static_cast<long>(v.re.size() / 2));
        for (size_t i = 0; i < ref; ++i) {
            SCOPED_TRACE(::testing::Message() << "path " << paths[i]);
            EXPECT_FALSE(outputs[i].empty());
            EXPECT_TRUE(outputs[i] == outputs[ref]);
            EXPECT_TRUE(auxes[i] == auxes[ref]);
        }
    }
}
