#include <algorithm>
#include <set>

#include "ImportRecords.h"
#include "hdf5_internal.h"

namespace h5prod {

namespace {

const char* const kRootRows[] = {
    "Satellite ID",    "Acquisition Station ID", "Downlink Start UTC", "Downlink Stop UTC",
    "Scene Sensing Start UTC", "Scene Sensing Stop UTC", "Orbit Direction", "Look Side",
    "Columns Order",   "Lines Order",            "Bits per Sample",    "Sample Format",
    "Ellipsoid Designator",    "Projection ID",
};

std::string RowValue(const H5::H5Object& object, const std::string& name, const Variant& v) {
    try {
        if (!object.attrExists(name)) return {};
        const H5::Attribute a = object.openAttribute(name);
        return v.tableAsText ? AttributeText(a) : AttributeRawBytes(a);
    } catch (const H5::Exception&) {
        return {};
    }
}

// Output path split as folder (with its separator), name and extension (with its dot).
struct Split {
    std::string folder, name, ext;
};
Split SplitPath(const std::string& path) {
    Split s;
    const size_t slash = path.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    s.folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const size_t dot = file.find_last_of('.');
    if (dot == std::string::npos || dot == 0) {
        s.name = file;
    } else {
        s.name = file.substr(0, dot);
        s.ext = file.substr(dot);
    }
    return s;
}

}  // namespace

// Layer groups beyond this many are not listed.
constexpr int kMaxLayers = 999;

int LocalProduct::LayerCount() const {
    H5::Group root;
    if (!OpenGroup(file, "/", root)) return 0;
    int32_t n = 0;
    if (ReadInt32(root, "Image Layers", n)) return std::clamp<int32_t>(n, 0, kMaxLayers);
    int k = 0;
    H5::Group g;
    while (k < kMaxLayers && OpenGroup(file, LayerGroupName(k + 1), g)) ++k;
    return k;
}

std::vector<std::pair<std::string, std::string>> LocalProduct::TableRows(const Variant& v) const {
    std::vector<std::pair<std::string, std::string>> rows;
    H5::Group root;
    if (!OpenGroup(file, "/", root)) return rows;
    rows.emplace_back("/", "");
    for (const char* name : kRootRows) rows.emplace_back(name, RowValue(root, name, v));
    const int n = LayerCount();
    for (int k = 1; k <= n; ++k) {
        const std::string g = LayerGroupName(k);
        H5::Group layer;
        rows.emplace_back(g, "");
        const bool open = OpenGroup(file, g, layer);
        for (const char* name : {"Polarisation", "Beam ID"})
            rows.emplace_back(name, open ? RowValue(layer, name, v) : std::string());
    }
    return rows;
}

std::vector<UnitRecipe> LocalProduct::Units(const std::string& outputPath) const {
    std::vector<UnitRecipe> units;
    const Split out = SplitPath(outputPath);
    const int n = LayerCount();
    for (int k = 1; k <= n; ++k) {
        const std::string g = LayerGroupName(k);
        std::string p;
        H5::Group layer;
        if (OpenGroup(file, g, layer)) AttributeText(layer, "Polarisation", p);
        const std::string suffix = n < 2 ? std::string() : "_" + importrec::SafeNamePart(p);
        units.push_back({"Image layer " + p, true, out.folder + out.name + suffix + out.ext, g, "SBI"});
        units.push_back(
            {"Quick look " + p, false, out.folder + out.name + "_qlk" + suffix + out.ext, g, "QLK"});
    }
    return units;
}

namespace {

constexpr int kMaxTreeDepth = 64;
constexpr size_t kMaxTreeItems = 200000;

struct TreeWalk {
    const H5::H5File& file;
    const Variant& variant;
    std::set<haddr_t> visited;
    size_t items = 0;

    std::unique_ptr<ITree_item> Add(ITree_item& parent, const std::string& text) {
        if (items >= kMaxTreeItems) return nullptr;
        ++items;
        return parent.AddChild(text);
    }

    void Attributes(const H5::H5Object& object, ITree_item& item) {
        try {
            const int n = object.getNumAttrs();
            for (int i = 0; i < n; ++i) {
                try {
                    const H5::Attribute a = object.openAttribute(static_cast<unsigned>(i));
                    Add(item, a.getName() + " = " + TreeValueText(a, variant.treeAsText));
                } catch (const H5::Exception&) {
                }
            }
        } catch (const H5::Exception&) {
        }
    }

    // True the first time the object at this path is seen.
    bool FirstVisit(const std::string& path) {
        H5O_info_t info;
        if (H5Oget_info_by_name2(file.getId(), path.c_str(), &info, H5O_INFO_BASIC, H5P_DEFAULT) < 0)
            return false;
        return visited.insert(info.addr).second;
    }

    void Members(const std::string& path, ITree_item& item, int depth) {
        if (depth > kMaxTreeDepth) return;
        H5::Group g;
        if (!OpenGroup(file, path, g)) return;
        hsize_t n = 0;
        try {
            n = g.getNumObjs();
        } catch (const H5::Exception&) {
            return;
        }
        for (hsize_t i = 0; i < n; ++i) {
            std::string m;
            try {
                m = g.getObjnameByIdx(i);
            } catch (const H5::Exception&) {
                continue;
            }
            const std::string q = path == "/" ? "/" + m : path + "/" + m;
            auto child = Add(item, m);
            if (!child) return;
            H5O_type_t type = H5O_TYPE_UNKNOWN;
            try {
                type = g.childObjType(m);
            } catch (const H5::Exception&) {
                continue;
            }
            if (!FirstVisit(q)) continue;
            if (type == H5O_TYPE_GROUP) {
                Members(q, *child, depth + 1);
                H5::Group sub;
                if (OpenGroup(file, q, sub)) Attributes(sub, *child);
            } else if (type == H5O_TYPE_DATASET) {
                try {
                    Attributes(g.openDataSet(m), *child);
                } catch (const H5::Exception&) {
                }
            }
        }
    }
};

}  // namespace

void LocalProduct::FillTree(ITree_item& root, const Variant& v) const {
    TreeWalk walk{file, v, {}, 0};
    H5::Group g;
    if (!OpenGroup(file, "/", g)) return;
    walk.FirstVisit("/");
    walk.Attributes(g, root);
    walk.Members("/", root, 0);
}

}  // namespace h5prod
