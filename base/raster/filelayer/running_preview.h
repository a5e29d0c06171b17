#pragma once
// The preview reduction of a layer of real pixels taken from its rows while they are written,
// one after the other from row 0. Each row is reduced across once and added to the output rows
// it belongs to, with the weights and in the order the reduction of the finished file takes
// them, so the typed rows come out the same to the bit. The caller gives the rows in order and
// drops the object once its pixels are written any other way.
#include <cstddef>
#include <cstdint>
#include <vector>

class CRunningPreview {
public:
    // Whether rows of this type and raster are taken this way (real types, at least 2 x 2).
    static bool bTakes(int type, int width, int height);
    CRunningPreview(int type, int width, int height);

    // Adds row Rows() of the raster (width pixels of the type).
    void AddRow(const unsigned char* row);
    int Rows() const { return m_iRows; }
    // Once every row is in: the typed reduction (kRDPPreviewSide rows of as many pixels of the
    // type) into typed; false, and nothing written, before that.
    bool bFinish(unsigned char* typed) const;
    // Reductions finished so far in the process; for tests.
    static int iFinishedForTest();

private:
    // Source rows and weights of one output row, in the order they are added.
    struct Output {
        std::vector<int64_t> rows;
        std::vector<double> weights;
        double divisor = 1;
        size_t next = 0;  // first term not yet added
    };
    int m_iType;
    int64_t m_llWidth, m_llHeight;
    double m_dStep;  // source columns per output column
    int m_iRows = 0;
    int m_iFirstOpen = 0;  // first output row with terms to come
    std::vector<Output> m_outputs;
    std::vector<double> m_sums;     // output row j at j x kRDPPreviewSide
    std::vector<double> m_reduced;  // the row being added, reduced across
};
