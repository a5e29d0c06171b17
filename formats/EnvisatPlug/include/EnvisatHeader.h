#pragma once
// The text headers of an Envisat N1 file: the main product header (MPH, 1247 bytes at the
// start of the file) and the specific product header (SPH, the next SPH_SIZE bytes) with its
// data set descriptors (DSD).
//
// asaHeader parses one header text of KEY=value lines: values lose a pair of enclosing
// double quotes, then leading and trailing blanks (space, tab, CR, LF, NUL); keys and values
// keep at most 511 characters. The keys DS_NAME, DS_TYPE, FILENAME, DS_OFFSET, DS_SIZE,
// NUM_DSR and DSR_SIZE fill the current data set descriptor (a DS_NAME starts one, and a
// later DS_NAME of the same name replaces the earlier in the map); met before any DS_NAME
// they are plain keywords. Numbers are taken from their leading digits ("+512<bytes>" is
// 512). A missing keyword reads as an empty text, a missing descriptor as null.
//
// ReadN1Headers reads both headers through a bounded source: the SPH length must be above 0
// and lie inside the file before anything is allocated; a short file leaves the headers
// empty and answers false.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class RDPByteSource;

namespace envisat {

constexpr int kMphSize = 1247;
constexpr int kMdsRecordHeader = 17;

struct asaDsd {
    std::string name;
    std::string type;
    std::string fileName;
    int64_t offset = 0;
    int64_t size = 0;
    int32_t recordCount = 0;
    int32_t recordSize = 0;

    // Present: a size other than 0. Usable for reading: present with an offset other than 0.
    bool Present() const { return size != 0; }
    bool Usable() const { return size != 0 && offset != 0; }
};

class asaHeader {
public:
    // Parses the text (replacing what the header held).
    void Parse(std::string_view text);
    // Reads exactly length bytes at offset and parses them; false (header emptied) when the
    // bytes are not all inside the source.
    bool Read(const RDPByteSource& source, int64_t offset, int64_t length);
    void Clear();

    // The value of a keyword; empty when absent.
    const std::string& Value(const std::string& key) const;
    bool Has(const std::string& key) const { return m_values.count(key) != 0; }
    // Integer value by the leading digits ("+0000006099<bytes>" is 6099); 0 when none.
    int32_t Int(const std::string& key) const;
    double Real(const std::string& key) const;
    // The descriptor of that name; null when absent.
    const asaDsd* Dsd(const std::string& name) const;
    // The descriptor when present (size not 0); null otherwise.
    const asaDsd* PresentDsd(const std::string& name) const;

    const std::map<std::string, std::string>& Values() const { return m_values; }
    const std::map<std::string, std::unique_ptr<asaDsd>>& Dsds() const { return m_dsds; }

private:
    std::map<std::string, std::string> m_values;
    std::map<std::string, std::unique_ptr<asaDsd>> m_dsds;
};

// The standard decimal conversions of the header's numbers: leading blanks, a sign and
// digits; 0 when there are none, and saturated at the type's range.
int32_t HeaderInt32(std::string_view text);
int64_t HeaderInt64(std::string_view text);

// Both headers of the file; false when the MPH is short or its SPH_SIZE does not fit.
bool ReadN1Headers(const RDPByteSource& source, asaHeader& mph, asaHeader& sph);

}  // namespace envisat
