#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <sstream>

#include "hdf5_internal.h"

namespace h5prod {

namespace {

// Reads the whole attribute as stored into a buffer sized from it (at least 8 bytes, zero
// padded and one zero byte past the end). False for variable-length data and huge sizes.
bool ReadStoredBytes(const H5::Attribute& a, std::vector<uint8_t>& out) {
    const H5::DataType type = a.getDataType();
    if (type.isVariableStr()) return false;
    const H5::DataSpace space = a.getSpace();
    const hssize_t points = space.getSimpleExtentNpoints();
    const size_t element = type.getSize();
    if (points < 0 || static_cast<hsize_t>(points) > kMaxAttributeElements || element == 0 ||
        element > (size_t(1) << 20))
        return false;
    const size_t bytes = static_cast<size_t>(points) * element;
    out.assign(std::max<size_t>(bytes, 8) + 1, 0);
    if (bytes == 0) return true;
    a.read(type, out.data());
    return true;
}

std::string VariableString(const H5::Attribute& a) {
    H5std_string text;
    a.read(a.getStrType(), text);
    return text;
}

std::string SixDigits(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

bool OpenGroup(const H5::H5File& file, const std::string& path, H5::Group& out) {
    try {
        if (path != "/" && !file.nameExists(path)) return false;
        if (path != "/" && file.childObjType(path) != H5O_TYPE_GROUP) return false;
        out = file.openGroup(path);
        return true;
    } catch (const H5::Exception&) {
        return false;
    }
}

bool HasAttribute(const H5::H5Object& object, const std::string& name) {
    try {
        return object.attrExists(name);
    } catch (const H5::Exception&) {
        return false;
    }
}

bool ReadDouble(const H5::H5Object& object, const std::string& name, double& out) {
    std::vector<double> v;
    if (!ReadDoubles(object, name, v) || v.size() != 1) return false;
    out = v[0];
    return true;
}

bool ReadInt32(const H5::H5Object& object, const std::string& name, int32_t& out) {
    try {
        if (!object.attrExists(name)) return false;
        const H5::Attribute a = object.openAttribute(name);
        if (a.getSpace().getSimpleExtentNpoints() != 1) return false;
        const H5T_class_t c = a.getTypeClass();
        if (c != H5T_INTEGER && c != H5T_FLOAT) return false;
        int32_t v = 0;
        a.read(H5::PredType::NATIVE_INT32, &v);
        out = v;
        return true;
    } catch (const H5::Exception&) {
        return false;
    }
}

bool ReadDoubles(const H5::H5Object& object, const std::string& name, std::vector<double>& out) {
    try {
        if (!object.attrExists(name)) return false;
        const H5::Attribute a = object.openAttribute(name);
        const H5T_class_t c = a.getTypeClass();
        if (c != H5T_INTEGER && c != H5T_FLOAT) return false;
        const hssize_t points = a.getSpace().getSimpleExtentNpoints();
        if (points <= 0 || static_cast<hsize_t>(points) > kMaxAttributeElements) return false;
        out.assign(static_cast<size_t>(points), 0.0);
        a.read(H5::PredType::NATIVE_DOUBLE, out.data());
        return true;
    } catch (const H5::Exception&) {
        out.clear();
        return false;
    }
}

std::string AttributeText(const H5::Attribute& a) {
    try {
        const H5::DataSpace space = a.getSpace();
        const int rank = space.getSimpleExtentNdims();
        if (rank > 0) {
            std::vector<hsize_t> dims(static_cast<size_t>(rank));
            space.getSimpleExtentDims(dims.data());
            std::string s = "ARRAY [";
            for (int i = 0; i < rank; ++i) {
                if (i) s += "x";
                s += std::to_string(dims[static_cast<size_t>(i)]);
            }
            return s + "]";
        }
        if (a.getTypeClass() == H5T_STRING) {
            if (a.getDataType().isVariableStr()) return VariableString(a);
            std::vector<uint8_t> bytes;
            if (!ReadStoredBytes(a, bytes)) return {};
            return std::string(reinterpret_cast<const char*>(bytes.data()));
        }
        const H5T_class_t c = a.getTypeClass();
        if (c != H5T_INTEGER && c != H5T_FLOAT) return {};
        double v = 0;
        a.read(H5::PredType::NATIVE_DOUBLE, &v);
        return SixDigits(v);
    } catch (const H5::Exception&) {
        return {};
    }
}

bool AttributeText(const H5::H5Object& object, const std::string& name, std::string& out) {
    try {
        if (!object.attrExists(name)) return false;
        out = AttributeText(object.openAttribute(name));
        return true;
    } catch (const H5::Exception&) {
        return false;
    }
}

std::string AttributeRawBytes(const H5::Attribute& a) {
    try {
        if (a.getTypeClass() == H5T_STRING && a.getDataType().isVariableStr())
            return VariableString(a);
        std::vector<uint8_t> bytes;
        if (!ReadStoredBytes(a, bytes)) return {};
        return std::string(reinterpret_cast<const char*>(bytes.data()));
    } catch (const H5::Exception&) {
        return {};
    }
}

std::string TreeValueText(const H5::Attribute& a, bool asText) {
    if (asText) return AttributeText(a);
    try {
        const H5T_class_t c = a.getTypeClass();
        if (c == H5T_STRING && a.getDataType().isVariableStr()) return VariableString(a);
        std::vector<uint8_t> bytes;
        if (!ReadStoredBytes(a, bytes)) return {};
        char text[64];
        if (c == H5T_INTEGER) {
            // The first element, of its own size and sign.
            const H5::IntType it = a.getIntType();
            const size_t size = it.getSize();
            const bool sign = it.getSign() != H5T_SGN_NONE;
            double v = 0;
            if (size == 1) v = sign ? double(int8_t(bytes[0])) : double(bytes[0]);
            else if (size == 2) {
                uint16_t u;
                std::memcpy(&u, bytes.data(), 2);
                v = sign ? double(int16_t(u)) : double(u);
            } else if (size == 4) {
                uint32_t u;
                std::memcpy(&u, bytes.data(), 4);
                v = sign ? double(int32_t(u)) : double(u);
            } else if (size == 8) {
                uint64_t u;
                std::memcpy(&u, bytes.data(), 8);
                v = sign ? double(int64_t(u)) : double(u);
            }
            std::snprintf(text, sizeof text, "%f", v);
            return text;
        }
        if (c == H5T_FLOAT) {
            const size_t size = a.getDataType().getSize();
            if (size == 4) {
                float f;
                std::memcpy(&f, bytes.data(), 4);
                std::snprintf(text, sizeof text, "%f", double(f));
                return text;
            }
            if (size == 8) {
                double d;
                std::memcpy(&d, bytes.data(), 8);
                std::snprintf(text, sizeof text, "%lf", d);
                return text;
            }
            return {};
        }
        return std::string(reinterpret_cast<const char*>(bytes.data()));
    } catch (const H5::Exception&) {
        return {};
    }
}

// ---- product -------------------------------------------------------------------------

std::string LayerGroupName(int k) {
    char name[32];
    std::snprintf(name, sizeof name, "/S%02d", k);
    return name;
}

int PixelTypeOf(bool isInteger, bool isFloat, bool isSigned, size_t size, bool rank3) {
    int real = 0;
    if (isInteger) {
        if (size == 1) real = isSigned ? 2 : 1;
        else if (size == 2) real = isSigned ? 4 : 3;
        else if (size == 4) real = isSigned ? 6 : 5;
    } else if (isFloat && size == 4) {
        real = 7;
    }
    if (!real || !rank3) return real;
    switch (real) {
        case 1: return 11;
        case 2: return 12;
        case 3: return 13;
        case 4: return 14;
        case 5: return 15;
        case 6: return 16;
        default: return 9;
    }
}

bool LocalProduct::DatasetDims(const std::string& group, const std::string& name,
                               std::vector<hsize_t>& dims) const {
    try {
        H5::Group g;
        if (!OpenGroup(file, group, g)) return false;
        if (!g.nameExists(name) || g.childObjType(name) != H5O_TYPE_DATASET) return false;
        const H5::DataSet d = g.openDataSet(name);
        const H5::DataSpace s = d.getSpace();
        const int rank = s.getSimpleExtentNdims();
        if (rank < 1 || rank > 8) return false;
        dims.assign(static_cast<size_t>(rank), 0);
        s.getSimpleExtentDims(dims.data());
        return true;
    } catch (const H5::Exception&) {
        return false;
    }
}

Export_rgb::Export_rgb(std::vector<uint8_t>& pixels, int width, int height,
                               bool mirrorColumns, bool mirrorRows)
    : m_pixels(pixels), m_width(width), m_height(height), m_mirrorColumns(mirrorColumns),
      m_mirrorRows(mirrorRows) {}

bool Export_rgb::PutRow(const uint8_t* row, int, int count) {
    const size_t stride = Stride(m_width);
    if (m_rows < m_height && count > 0) {
        const int r = m_mirrorRows ? m_height - 1 - m_rows : m_rows;
        const int n = std::min(count, m_width);
        for (int i = 0; i < n; ++i) {
            const int c = m_mirrorColumns ? m_width - 1 - i : i;
            const size_t at = static_cast<size_t>(r) * stride + static_cast<size_t>(c) * 3;
            if (at + 3 > m_pixels.size()) return false;
            m_pixels[at] = m_pixels[at + 1] = m_pixels[at + 2] = row[i];
        }
    }
    ++m_rows;
    return true;
}

// Largest preview side accepted (the quick look is shown whole).
constexpr hsize_t kMaxPreviewSide = 8192;

bool LocalProduct::Preview(std::vector<uint8_t>& pixels, int& width, int& height) const {
    std::vector<hsize_t> d;
    if (!DatasetDims("/S01", "QLK", d) || d.size() != 2) return false;
    if (d[0] == 0 || d[1] == 0 || d[0] > kMaxPreviewSide || d[1] > kMaxPreviewSide) return false;
    try {
        const H5::DataSet ds = file.openGroup("/S01").openDataSet("QLK");
        if (ds.getDataType().getSize() != 1) return false;
    } catch (const H5::Exception&) {
        return false;
    }
    width = static_cast<int>(d[1]);
    height = static_cast<int>(d[0]);
    pixels.assign(Export_rgb::Stride(width) * static_cast<size_t>(height), 0);
    Export_rgb sink(pixels, width, height, false, true);
    if (!ReadRows("/S01", "QLK", Window{}, sink, nullptr)) {
        pixels.clear();
        return false;
    }
    return true;
}

bool LocalProduct::ReadRows(const std::string& group, const std::string& dataset, Window win,
                            IExport& sink, std::string* error) const {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    try {
        H5::Group g;
        if (!OpenGroup(file, group, g)) return fail("the layer group is missing");
        if (!g.nameExists(dataset) || g.childObjType(dataset) != H5O_TYPE_DATASET)
            return fail("the dataset is missing");
        const H5::DataSet ds = g.openDataSet(dataset);
        H5::DataSpace stored = ds.getSpace();
        const int rank = stored.getSimpleExtentNdims();
        if (rank != 2 && rank != 3) return fail("the dataset is neither rank 2 nor rank 3");
        hsize_t dims[3] = {0, 0, 0};
        stored.getSimpleExtentDims(dims);
        if (rank == 3 && dims[2] != 2) return fail("a rank-3 dataset must hold two parts");
        if (win.w == 0 && win.h == 0) {
            if (dims[0] > 0x7fffffff || dims[1] > 0x7fffffff) return fail("dataset too large");
            win = Window{0, 0, static_cast<int32_t>(dims[1]), static_cast<int32_t>(dims[0])};
        }
        if (win.x < 0 || win.y < 0 || win.w <= 0 || win.h <= 0 ||
            static_cast<hsize_t>(win.x) + static_cast<hsize_t>(win.w) > dims[1] ||
            static_cast<hsize_t>(win.y) + static_cast<hsize_t>(win.h) > dims[0])
            return fail("the window does not lie inside the dataset");
        const H5::DataType type = ds.getDataType();
        if (type.getClass() != H5T_INTEGER && type.getClass() != H5T_FLOAT)
            return fail("only integer and floating-point samples can be imported");
        const size_t element = type.getSize();
        if (element == 0 || element > 16) return fail("unsupported element size");
        // Native byte order of the stored element type: big-endian files read right too. The
        // rows are read in that type, so it must be of the stored size (an integer of 5 bytes
        // is 8 natively, and would not fit the buffer).
        struct Native {
            hid_t id;
            ~Native() {
                if (id >= 0) H5Tclose(id);
            }
        } native{H5Tget_native_type(type.getId(), H5T_DIR_ASCEND)};
        if (native.id < 0) return fail("the element type has no native form");
        if (H5Tget_size(native.id) != element) return fail("unsupported element size");
        const size_t e = (rank == 3 ? 2 : 1) * element;
        constexpr int kBlock = 10;
        std::vector<uint8_t> buffer(e * static_cast<size_t>(win.w) * kBlock);
        hsize_t start[3] = {0, static_cast<hsize_t>(win.x), 0};
        hsize_t count[3] = {1, static_cast<hsize_t>(win.w), 2};
        for (int64_t o = win.y; o < int64_t(win.y) + win.h; o += kBlock) {
            const hsize_t n = static_cast<hsize_t>(std::min<int64_t>(kBlock, int64_t(win.y) + win.h - o));
            start[0] = static_cast<hsize_t>(o);
            count[0] = n;
            stored.selectHyperslab(H5S_SELECT_SET, count, start);
            H5::DataSpace memory(rank, count);
            const herr_t rc = H5Dread(ds.getId(), native.id, memory.getId(), stored.getId(),
                                      H5P_DEFAULT, buffer.data());
            if (rc < 0) return fail("the dataset could not be read");
            for (hsize_t i = 0; i < n; ++i) {
                if (!sink.PutRow(buffer.data() + i * static_cast<size_t>(win.w) * e,
                                 static_cast<int>(e), win.w))
                    return fail("the rows could not be written");
            }
        }
        return true;
    } catch (const H5::Exception& ex) {
        if (error) *error = "HDF5: " + ex.getDetailMsg();
        return false;
    }
}

}  // namespace h5prod
