#pragma once
// CeosRecordBuffer: one CEOS record decoded under a shipped record description (the "BINARY"
// resources of Transvert) into a zeroed buffer of a fixed size, and its fields by caption.
//
// Reads are bounded by the source and by the buffer: a field past the end of the source reads
// as absent, an element past the buffer is not stored. A caption that the description does not
// have reads as 0 (numbers) or empty (texts); so does an element index past the field's count.
// The buffer keeps the destination layout of the description, so it can be stored whole as a
// raster tag behind an 8-byte head.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CeosDescription.h"
#include "RDPFormat.h"
#include "StructureDescriptionRW.h"

class CeosRecordBuffer {
public:
    CeosRecordBuffer(unsigned id, size_t size, bool variable = false)
        : m_id(id), m_variable(variable), m_bytes(size, 0) {}
    CeosRecordBuffer(const CeosRecordBuffer&) = delete;
    CeosRecordBuffer& operator=(const CeosRecordBuffer&) = delete;

    unsigned Id() const { return m_id; }
    bool Variable() const { return m_variable; }
    std::vector<uint8_t>& Bytes() { return m_bytes; }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    void Clear() { std::fill(m_bytes.begin(), m_bytes.end(), 0); }

    // Fixed form: true when the record at offset was decoded.
    bool Read(const RDPByteSource& src, int64_t offset, int byteOrder) {
        if (offset < 0 || offset > INT32_MAX || offset >= src.i64Size()) return false;
        CStructureDescriptionRW rw;
        rw.SetIntelMotorola(byteOrder);
        return rw.ReadStructure(nullptr, &src, static_cast<int>(offset), m_bytes.data(),
                                m_bytes.size(), m_id, hTransvertInstance) != 0;
    }
    // Variable form: the bytes the record takes (its own length field), 0 when it cannot be
    // read.
    int ReadVariable(const RDPByteSource& src, int64_t offset, int byteOrder) {
        if (offset < 0 || offset > INT32_MAX || offset >= src.i64Size()) return 0;
        CStructureDescriptionRW rw;
        rw.SetIntelMotorola(byteOrder);
        return rw.ReadStructureVariable(src, static_cast<int>(offset), m_bytes.data(),
                                        m_bytes.size(), m_id, hTransvertInstance);
    }
    // Length of the record as its description gives it (12-byte header included).
    int SourceLength() const {
        CStructureDescriptionRW rw;
        return rw.GetSourceLength(m_id, hTransvertInstance);
    }

    int32_t Int(const char* caption, int element = 0) const {
        DscField f;
        int32_t v = 0;
        if (Element(caption, element, f) && (f.type == 1 || f.type == 4)) Copy(f, element, &v, 4);
        return v;
    }
    double Real(const char* caption, int element = 0) const {
        DscField f;
        double v = 0;
        if (Element(caption, element, f) && f.type == 2) Copy(f, element, &v, 8);
        return v;
    }
    // The first chars bytes of a text field (at most its width), up to a NUL byte.
    std::string Text(const char* caption, size_t chars = SIZE_MAX, int element = 0) const {
        DscField f;
        if (!Element(caption, element, f) || f.type != 3) return std::string();
        const int64_t at =
            static_cast<int64_t>(f.offsetR) + static_cast<int64_t>(element) * f.offsetNR;
        if (at < 0 || at >= static_cast<int64_t>(m_bytes.size())) return std::string();
        const size_t n = std::min({chars, static_cast<size_t>(std::max(f.length, 0)),
                                   m_bytes.size() - static_cast<size_t>(at)});
        std::string s(reinterpret_cast<const char*>(m_bytes.data() + at), n);
        return s.substr(0, s.find('\0'));
    }
    // Destination offset of a field; -1 when the description has no such caption.
    int64_t Offset(const char* caption) const {
        DscField f;
        return Element(caption, 0, f) ? f.offsetR : -1;
    }

private:
    const BDecodeDataDSC* Description() const {
        if (!m_desc)
            m_desc = CStructureDescriptionRW::FindDescription(m_id, hTransvertInstance, m_variable,
                                                              m_holder);
        return m_desc;
    }
    bool Element(const char* caption, int element, DscField& out) const {
        const BDecodeDataDSC* d = Description();
        if (!d || element < 0) return false;
        for (int i = 0; i < d->iGetCount(); ++i)
            if (std::strcmp(d->pcGetName(i), caption) == 0) {
                out = d->GetField(i);
                return out.offsetR >= 0 && (element == 0 || element < std::max(out.number, 1) ||
                                            (m_variable && out.loop != 0));
            }
        return false;
    }
    void Copy(const DscField& f, int element, void* v, size_t n) const {
        const int64_t at =
            static_cast<int64_t>(f.offsetR) + static_cast<int64_t>(element) * f.offsetNR;
        if (at >= 0 && at + static_cast<int64_t>(n) <= static_cast<int64_t>(m_bytes.size()))
            std::memcpy(v, m_bytes.data() + at, n);
    }

    unsigned m_id;
    bool m_variable;
    std::vector<uint8_t> m_bytes;
    mutable const BDecodeDataDSC* m_desc = nullptr;
    mutable BDecodeDataDSC m_holder;
};
