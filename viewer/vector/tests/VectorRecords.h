/*
 * Lays out vector records inside a buffer of 64-bit words, which gives the alignment and the
 * trailing space their variable-size parts need. The records refer to that buffer, so a builder
 * must outlive the references taken from it.
 */
#pragma once
// Variable-size vector records built for tests (a line of given vertices, a polygon of rings).
#include <cstdint>
#include <vector>

#include "VectorImage.h"

struct LineRecord {
    explicit LineRecord(const std::vector<FloatPoint>& v) : storage(2 + v.size()) {
        line().n = static_cast<int32_t>(v.size());
        line().next = nullptr;
        for (size_t i = 0; i < v.size(); ++i) {
            line().Vertices()[2 * i] = v[i].x;
            line().Vertices()[2 * i + 1] = v[i].y;
        }
    }
    Line& line() { return *reinterpret_cast<Line*>(storage.data()); }
    std::vector<uint64_t> storage;
};

struct PolygonRecord {
    explicit PolygonRecord(const std::vector<std::vector<FloatPoint>>& rings) {
        size_t n = 0;
        for (const auto& r : rings) n += r.size();
        // One word holds the two floats of a vertex, and two ring counts share a word, rounded up.
        // Rings of 4 and 3 vertices take 2 + 7 + 1 + 1 = 11 words.
        storage.resize(2 + n + (rings.size() + 1) / 2 + 1);
        poly().n = static_cast<int32_t>(n);
        poly().k = static_cast<int32_t>(rings.size());
        // Runs on across rings, so vertices lie in one flat sequence split only by the ring
        // counts.
        size_t at = 0;
        for (size_t r = 0; r < rings.size(); ++r) {
            for (const FloatPoint& p : rings[r]) {
                poly().Vertices()[2 * at] = p.x;
                poly().Vertices()[2 * at + 1] = p.y;
                ++at;
            }
            poly().RingCounts()[r] = static_cast<int32_t>(rings[r].size());
        }
    }
    PolygonStruct& poly() { return *reinterpret_cast<PolygonStruct*>(storage.data()); }
    std::vector<uint64_t> storage;
};
