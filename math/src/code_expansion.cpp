/*
 * Looks up each 8-bit code in a table of complex values and writes the pairs out, in one variant
 * also updating statistics. The running record continues over calls that pass the same one, while
 * the call minimum, maximum, cross term and squared deviation describe the current block only. The
 * record is read into locals at the start and written back after the last sample.
 */
#include "code_expansion.h"

#include <algorithm>

namespace {

// Returns the pair in v as well, so the statistics need not read the output again.
inline void Expand(const CodeExpansionBlock& b, std::int64_t i, float v[2]) {
    const float* e = b.table + 2 * b.codes[i];
    v[0] = b.samples[2 * i] = e[0];
    v[1] = b.samples[2 * i + 1] = e[1];
}

}  // namespace

void ExpandCodesToComplex(CodeExpansionBlock* block) {
    if (!block) return;
    float v[2];
    for (std::int64_t i = 0; i < block->count; ++i) Expand(*block, i, v);
}

void ExpandCodesToComplexStat(CodeExpansionBlock* block) {
    // Without a statistics record nothing is expanded either.
    if (!block || block->count < 1 || !block->statistics) return;
    CodeExpansionBlock& b = *block;
    ComplexRunningStat& st = *b.statistics;
    float v[2];
    Expand(b, 0, v);
    float lo[2] = {v[0], v[1]}, hi[2] = {v[0], v[1]};
    double sq[2] = {0, 0}, cross = 0;
    std::int64_t n = st.count;
    double mn[2] = {st.minimum[0], st.minimum[1]}, mx[2] = {st.maximum[0], st.maximum[1]};
    double mean[2] = {st.mean[0], st.mean[1]}, var[2] = {st.variance[0], st.variance[1]};

    auto add = [&](const float s[2]) {
        const std::int64_t old = n++;
        double d[2];
        for (int c = 0; c < 2; ++c) {
            const double x = s[c];
            // Updates the population variance from the old mean, so it must precede the mean.
            // After a first value 1, adding 3 gives delta = 1, variance 1 and mean 2.
            const double delta = (x - mean[c]) / double(n);
            var[c] = double(old) * (var[c] / double(n) + delta * delta);
            mean[c] = (mean[c] * double(old) + x) / double(n);
            mn[c] = std::min(mn[c], x);
            mx[c] = std::max(mx[c], x);
            // Deviations are taken from the running mean as it stands after this sample, not from
            // the final one.
            d[c] = x - mean[c];
            sq[c] += d[c] * d[c];
        }
        cross += d[0] * d[1];
    };

    // The first sample seeds an empty record and adds nothing to sq or cross, its deviation being
    // zero.
    if (n <= 0) {
        for (int c = 0; c < 2; ++c) {
            mn[c] = mx[c] = mean[c] = v[c];
            var[c] = 0;
        }
        n = 1;
    } else {
        add(v);
    }
    for (std::int64_t i = 1; i < b.count; ++i) {
        Expand(b, i, v);
        for (int c = 0; c < 2; ++c) {
            lo[c] = std::min(lo[c], v[c]);
            hi[c] = std::max(hi[c], v[c]);
        }
        add(v);
    }
    st.count = n;
    for (int c = 0; c < 2; ++c) {
        st.minimum[c] = mn[c];
        st.maximum[c] = mx[c];
        st.mean[c] = mean[c];
        st.variance[c] = var[c];
        b.callMinimum[c] = lo[c];
        b.callMaximum[c] = hi[c];
        b.squaredDeviation[c] = sq[c] / double(b.count);
    }
    b.crossTerm = cross / double(b.count);
}
