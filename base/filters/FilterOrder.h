#pragma once
// The order the median filter ranks window values by, and the sorts over one window.
//
// Values compare with their ordinary less-than, except that a floating NaN ranks above every
// number and equal to every other NaN: the order is total, so every sort below and the
// sorted-column window give the same rank for a window holding NaNs. Every sort takes indexes
// it is given on trust; the caller sizes the arrays.
#include <cmath>
#include <type_traits>
#include <utility>

namespace speckle {

template <class V>
inline bool Less(V a, V b) {
    if constexpr (std::is_floating_point_v<V>) {
        if (std::isnan(a)) return false;
        if (std::isnan(b)) return true;
    }
    return a < b;
}
template <class V>
inline bool LessEq(V a, V b) { return !Less(b, a); }
template <class V>
inline bool Same(V a, V b) { return !Less(a, b) && !Less(b, a); }

// Places values[first] at its final place by the hole scheme; returns that place.
template <class V>
int PartitionRange(V* values, int first, int last) {
    int i = first, j = last;
    const V pivot = values[i];
    while (i < j) {
        while (i < j && LessEq(pivot, values[j])) --j;
        if (i != j) values[i++] = values[j];
        while (i < j && LessEq(values[i], pivot)) ++i;
        if (i != j) values[j--] = values[i];
    }
    values[i] = pivot;
    return i;
}

}  // namespace speckle

// -1 when *a ranks below *b, else +1 (never 0): the comparator of the reference sort.
int CompareAscending(const float* a, const float* b);
int CompareAscending(const double* a, const double* b);

// Full sort of values[first..last]; the smaller part recurses, the larger one loops.
template <class V>
void QuickSortRange(V* values, int first, int last) {
    while (first < last) {
        const int p = speckle::PartitionRange(values, first, last);
        if (p - first < last - p) {
            if (first < p) QuickSortRange(values, first, p - 1);
            first = p + 1;
        } else {
            if (p < last) QuickSortRange(values, p + 1, last);
            last = p - 1;
        }
    }
}

// values[first..target] end up holding the smallest values of the range in ascending order.
template <class V>
void PartialQuickSortRange(V* values, int first, int last, int target) {
    while (first < last) {
        const int p = speckle::PartitionRange(values, first, last);
        if (first < p && target >= first) PartialQuickSortRange(values, first, p - 1, target);
        if (p >= last || p >= target) return;
        first = p + 1;
    }
}

// Top-down merge sort of values[first..last] with a spare buffer of the same size; returns
// the buffer (values or spare) that holds the sorted run.
template <class V>
V* MergeSortRange(V* values, V* spare, int first, int last) {
    if (first >= last) {
        spare[first] = values[first];
        return spare;
    }
    const int mid = first + (last - first) / 2;
    V* left = MergeSortRange(values, spare, first, mid);
    V* right = MergeSortRange(values, spare, mid + 1, last);
    V* out = left == spare ? values : spare;
    int i = first, j = mid + 1, k = first;
    // Writing never overtakes the right run when it lies in out: k < j while the left run lasts.
    while (i <= mid && j <= last) out[k++] = speckle::LessEq(right[j], left[i]) ? right[j++] : left[i++];
    while (i <= mid) out[k++] = left[i++];
    while (j <= last) out[k++] = right[j++];
    return out;
}

template <class V>
void ShellSortValues(V* values, int count) {
    for (int gap = count / 2; gap > 0; gap /= 2)
        for (int i = gap; i < count; ++i) {
            const V v = values[i];
            int j = i;
            for (; j >= gap && speckle::Less(v, values[j - gap]); j -= gap) values[j] = values[j - gap];
            values[j] = v;
        }
}

// Selection sort of the positions 0..target (target + 1 passes).
template <class V>
void PartialSelectionSortValues(V* values, int count, int target) {
    for (int i = 0; i <= target && i < count - 1; ++i) {
        int best = i + 1;
        for (int j = i + 2; j < count; ++j)
            if (speckle::Less(values[j], values[best])) best = j;
        if (speckle::Less(values[best], values[i])) std::swap(values[best], values[i]);
    }
}

template <class V>
void SelectionSortValues(V* values, int count) { PartialSelectionSortValues(values, count, count - 2); }
