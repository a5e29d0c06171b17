// The plain and the extended control-point text files.
#include <algorithm>

#include "GCPData.h"
#include "GCPText.h"

using namespace gcptext;

namespace {

const std::vector<std::string> kFileKeys = {"name", "active", "color", "fileX", "fileY"};
const std::vector<std::string> kMapKeys = {"longitude", "latitude", "height"};
const std::vector<std::string> kMapPointKeys = {"nMap", "activMap", "colMap", "longitude",
                                                "latitude", "height"};
const std::vector<std::string> kHeaderKeys = {"ProjectionIndex", "DatumIndex", "scale", "c_lon",
                                              "lat_origin", "fe", "fn"};

bool bAll(const Block& b, const std::vector<std::string>& keys) {
    return std::all_of(keys.begin(), keys.end(), [&](const std::string& k) { return b.Get(k).has_value(); });
}

// Name, flag and colour from the keys given; false when one is missing or malformed.
bool bReadIdentity(const Block& b, const char* name, const char* active, const char* color,
                   GCPData& p) {
    const auto n = b.Get(name), a = b.Get(active), c = b.Get(color);
    if (!n || !a || !c) return false;
    const auto rgb = ParseColor(*c);
    if (!rgb) return false;
    p.name = *n;
    p.active = ParseInt(*a);
    p.color = *rgb;
    return true;
}

void WriteFileSide(LineWriter& w, int i, const GCPData& p) {
    w.Line(Format("[record %d]", i + 1));
    w.Line("name = '" + NameForFile(p.name) + "'");
    w.Line(Format("active = '%d'", p.active));
    w.Line("color = '" + ColorText(p.color) + "'");
    w.Line(Format("fileX = '%d'", p.fileX));
    w.Line(Format("fileY = '%d'", p.fileY));
}

int Clamp(GCPArray& points, int count) {
    return std::clamp<int>(count, 0, static_cast<int>(points.GetSize()));
}

}  // namespace

int SaveGCPArray(const char* path, GCPArray& points, int count) {
    LineWriter w(path);
    if (!w.bIsOpen()) return 0;
    count = Clamp(points, count);
    for (int i = 0; i < count; ++i) {
        const GCPData& p = points[i];
        WriteFileSide(w, i, p);
        w.Line(Format("longitude = '%.16lg'", p.coord1));
        w.Line(Format("latitude = '%.16lg'", p.coord2));
        w.Line(Format("height = '%.16lg'", p.height));
        w.Line("");
    }
    return w.bClose() ? 1 : 0;
}

int LoadGCPArray(GCPArray& points, int* count, const char* path) {
    if (!count) return 0;
    *count = 0;
    std::vector<std::string> keys = kFileKeys;
    keys.insert(keys.end(), kMapKeys.begin(), kMapKeys.end());
    BlockReader r(path, "record", keys);
    if (!r.bIsOpen()) return 0;
    for (Block b; r.bNextBlock(b);) {
        GCPData p;
        if (!bReadIdentity(b, "name", "active", "color", p) || !bAll(b, keys)) continue;
        p.fileX = ParseInt(*b.Get("fileX"));
        p.fileY = ParseInt(*b.Get("fileY"));
        p.coord1 = ParseDouble(*b.Get("longitude"));
        p.coord2 = ParseDouble(*b.Get("latitude"));
        p.height = ParseDouble(*b.Get("height"));
        Store(points, *count, p);
        ++*count;
    }
    return 1;
}

int SaveGCPArrayEx(const char* path, const GCPFileSystem& system, GCPArray& points, int count) {
    LineWriter w(path);
    if (!w.bIsOpen()) return 0;
    count = Clamp(points, count);
    w.Line(Format("ProjectionIndex = '%d'", system.projection));
    w.Line(Format("DatumIndex = '%d'", system.datum));
    w.Line(system.projection == 4 ? Format("scale = '%lf'", system.scale) : "scale = '1'");
    w.Line(Format("c_lon = '%lf'", system.centralMeridian));
    w.Line(Format("lat_origin = '%lf'", system.latitudeOfOrigin));
    w.Line(Format("fe = '%ld'", static_cast<long>(system.falseEasting)));
    w.Line(Format("fn = '%ld'", static_cast<long>(system.falseNorthing)));
    for (int i = 0; i < count; ++i) {
        WriteFileSide(w, i, points[i]);
        w.Line("");
    }
    for (int i = 0; i < count; ++i) {
        const GCPData& p = points[i];
        w.Line(Format("[recMap %d]", i + 1));
        w.Line("nMap = '" + NameForFile(p.name) + "'");
        w.Line(Format("activMap = '%d'", p.active));
        w.Line("colMap = '" + ColorText(p.color) + "'");
        w.Line(Format("fXMap = '%d'", p.fileX));
        w.Line(Format("fYMap = '%d'", p.fileY));
        w.Line(Format("longitude = '%.16lg'", p.coord2));
        w.Line(Format("latitude = '%.16lg'", p.coord1));
        w.Line(Format("height = '%.16lg'", p.height));
        w.Line("");
    }
    return w.bClose() ? 1 : 0;
}

int LoadGCPArrayEx(GCPArray& points, int* count, GCPFileSystem& system, const char* path) {
    if (!count) return 0;
    *count = 0;
    {
        BlockReader r(path, "record", kFileKeys);
        if (!r.bIsOpen()) return 0;
        const Block head = r.Preamble(kHeaderKeys);
        if (!bAll(head, kHeaderKeys)) return 1;
        GCPFileSystem s;
        s.projection = ParseInt(*head.Get("ProjectionIndex"));
        s.datum = ParseInt(*head.Get("DatumIndex"));
        s.scale = ParseDouble(*head.Get("scale"));
        s.centralMeridian = ParseDouble(*head.Get("c_lon"));
        s.latitudeOfOrigin = ParseDouble(*head.Get("lat_origin"));
        s.falseEasting = ParseInt(*head.Get("fe"));
        s.falseNorthing = ParseInt(*head.Get("fn"));
        system = s;
        for (Block b; r.bNextBlock(b);) {
            GCPData p;
            if (!bReadIdentity(b, "name", "active", "color", p) || !bAll(b, kFileKeys)) continue;
            p.fileX = ParseInt(*b.Get("fileX"));
            p.fileY = ParseInt(*b.Get("fileY"));
            Store(points, *count, p);
            ++*count;
        }
    }
    // Map blocks pair with the points by position; a malformed one still takes its position,
    // so the blocks behind it stay with their points.
    BlockReader r(path, "recMap", kMapPointKeys);
    if (!r.bIsOpen()) return 1;
    int m = 0;
    for (Block b; r.bNextBlock(b); ++m) {
        if (!bAll(b, kMapKeys)) continue;
        if (m >= *count) {
            GCPData p;
            if (!bReadIdentity(b, "nMap", "activMap", "colMap", p)) continue;
            for (int k = *count; k <= m; ++k) Store(points, k, GCPData{});
            points[m] = p;
            *count = m + 1;
        }
        GCPData& p = points[m];
        p.coord2 = ParseDouble(*b.Get("longitude"));
        p.coord1 = ParseDouble(*b.Get("latitude"));
        p.height = ParseDouble(*b.Get("height"));
    }
    return 1;
}
