// Rows of an internal raster file in either layout: mapped rows, or block-layout rows read
// through the file layer.
#include "LayerRowReader.h"

#include <cstring>

#include "FileLayer.h"
#include "RDPLayer.h"
#include "RDPTagFunctions.h"
#include "plat/mfc/exceptions.h"
#include "raster/pixel/PixelTypeTraits.h"

namespace {

constexpr DWORD kBlockReadMode = 272;  // rows in order, read

}  // namespace

CLayerRowReader::CLayerRowReader(CMeterInfoBase* progress) : m_progress(progress) {}

CLayerRowReader::~CLayerRowReader() {
    Close();
}

// Closes whatever was open, then tries the path as a CRDPLayer, whose rows can be used in place.
// Only when OpenLayer yields no rows does it fall back to CFileLayer. Returns 1 or 0; a CException
// on the way resets the reader to closed. m_open is set last, so Row and Column refuse until every
// size is known.
int CLayerRowReader::Open(const char* path) {
    Close();
    if (!path || !*path) return 0;
    try {
        m_layer = std::make_unique<CRDPLayer>(m_progress);
        m_rows = m_layer->OpenLayer(path, 0);
        if (m_rows) {
            m_width = m_layer->m_iWidth;
            m_height = m_layer->m_iHeight;
            m_type = m_layer->m_iType;
            m_pixelBytes = m_layer->m_iBytesPerPixel;
        } else {
            m_layer.reset();
            m_blocks = std::make_unique<CFileLayer>();
            if (!m_blocks->Open(path, kBlockReadMode, 0, GENERIC_READ)) {
                m_blocks.reset();
                return 0;
            }
            m_width = m_blocks->Width();
            m_height = m_blocks->Height();
            m_type = m_blocks->Type();
            m_pixelBytes = m_blocks->PixelSize();
            // Holds one packed row, for example 1000 pixels of 8 bytes as 8000 bytes, since
            // block-layout rows have no place of their own to point at.
            m_row.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_pixelBytes), 0);
        }
    } catch (CException* e) {
        e->Delete();
        Close();
        return 0;
    }
    m_path = path;
    m_open = true;
    return 1;
}

// May be called repeatedly and on a reader that never opened. Each layer closes in its own try, so
// an exception from one neither skips the other nor escapes the destructor.
void CLayerRowReader::Close() {
    try {
        if (m_layer && !m_layer->m_bClosed) m_layer->CloseLayer();
    } catch (CException* e) {
        e->Delete();
    }
    try {
        if (m_blocks && m_blocks->IsOpen()) m_blocks->Close();
    } catch (CException* e) {
        e->Delete();
    }
    m_layer.reset();
    m_blocks.reset();
    m_row.clear();
    m_row.shrink_to_fit();
    m_path.clear();
    m_rows = nullptr;
    m_open = false;
    m_width = m_height = m_type = m_pixelBytes = 0;
}

double CLayerRowReader::Min() const {
    return m_layer ? m_layer->Min() : m_blocks ? m_blocks->Min() : 0.0;
}
double CLayerRowReader::Max() const {
    return m_layer ? m_layer->Max() : m_blocks ? m_blocks->Max() : 0.0;
}
double CLayerRowReader::Mean() const {
    return m_layer ? m_layer->Mean() : m_blocks ? m_blocks->Mean() : 0.0;
}
double CLayerRowReader::StdDev() const {
    return m_layer ? m_layer->StdDev() : m_blocks ? m_blocks->StdDev() : 0.0;
}

// In the block layout each call overwrites the same buffer, so a returned row lasts only until the
// next Row or Close. Null means closed, out of range or a failed read.
const void* CLayerRowReader::Row(int y) {
    if (!m_open || y < 0 || y >= m_height) return nullptr;
    if (m_rows) return m_rows[y];
    try {
        if (m_blocks->ReadRow(m_row.data(), 0, y, m_width)) return m_row.data();
    } catch (CException* e) {
        e->Delete();
    }
    return nullptr;
}

bool CLayerRowReader::Column(int x, void* out) {
    if (!m_open || !out || x < 0 || x >= m_width) return false;
    auto* dst = static_cast<unsigned char*>(out);
    // Byte offset of the column within each row: x = 3 with 4-byte pixels gives 12. The output is
    // packed and needs height times pixel size bytes.
    const size_t at = static_cast<size_t>(x) * static_cast<size_t>(m_pixelBytes);
    if (m_rows) {
        for (int y = 0; y < m_height; ++y, dst += m_pixelBytes)
            std::memcpy(dst, static_cast<const unsigned char*>(m_rows[y]) + at,
                        static_cast<size_t>(m_pixelBytes));
        return true;
    }
    try {
        return m_blocks->ReadCol(dst, 0, x, m_height) != 0;
    } catch (CException* e) {
        e->Delete();
    }
    return false;
}

bool CLayerRowReader::DoubleRow(int y, double* out, unsigned component) {
    // Row does the range and open checks, and its null is passed on as false.
    const auto* src = static_cast<const uint8_t*>(Row(y));
    if (!src || !out) return false;
    if (m_type == RDP_FLOAT64) {
        std::memcpy(out, src, static_cast<size_t>(m_width) * sizeof(double));
        return true;
    }
    return pixtype::DispatchComponent(m_type, [&]<class T>() {
        // For a complex type of two 4-byte parts, component 2 skips 4 bytes and then steps 8,
        // reading the second part of every pixel.
        const size_t skip = pixtype::IsComplexType(m_type) && component == 2 ? sizeof(T) : 0;
        const uint8_t* p = src + skip;
        for (int c = 0; c < m_width; ++c, p += m_pixelBytes)
            out[c] = static_cast<double>(pixtype::Load<T>(p));
    });
}

int CLayerRowReader::TagLength(int id) const {
    return m_open ? GetSizeTag(m_path.c_str(), 0, id) : 0;
}

int CLayerRowReader::GetTag(int id, int size, void* buffer) const {
    // The leading :: picks the free function; without it the member of the same name would be
    // found.
    return m_open ? ::GetTag(m_path.c_str(), 0, id, size, buffer) : 0;
}
