/*
 * Tests CDBFRead by comparing what it reports with the raw bytes of the table file. MakeTable
 * creates a three-field table through the class itself and closes it; the tests then reopen the
 * file, mapped or unmapped, and walk its rows. The offsets used throughout follow from that table:
 * 32 header bytes, three descriptors of 32 and two closing bytes put row 0 at byte 130, and a row
 * takes 1 + 10 + 5 + 8 = 24 bytes. Each table lives in the ScratchDir of its test and is removed
 * with it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "DBFRead.h"
#include "InvalidArgException.h"
#include "plat/mfc/exceptions.h"
#include "plat/time.h"
#include "scratch_dir.h"

namespace {

DBFFieldHeader Field(const char* name, char type, uint8_t length) {
    DBFFieldHeader f{};
    // A name that fills the array gets no closing zero; a shorter one is padded with zeros.
    std::strncpy(f.name, name, sizeof f.name);
    f.type = type;
    f.length = length;
    return f;
}

// memcpy reads at odd offsets without alignment trouble and takes the host's byte order, so the
// expected numbers hold on a little-endian machine.
uint32_t U32(const std::string& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
uint16_t U16(const std::string& b, size_t at) {
    uint16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

// A table of fields NAME (C 10), N (N 5), DAT (D 8) with the given rows; flags[i] is the
// flag byte of row i.
std::string MakeTable(const ScratchDir& dir, const std::vector<std::vector<std::string>>& rows,
                      const std::string& flags = "") {
    const std::string path = dir.File("t.dbf");
    const DBFFieldHeader fields[] = {Field("NAME", 'C', 10), Field(" N ", 'N', 5),
                                     Field("DAT", 'D', 8)};
    CDBFRead t;
    EXPECT_EQ(t.Create(path.c_str(), fields, 3), 1);
    for (const auto& r : rows) {
        for (int i = 0; i < 3; ++i) t.SetStringItem(r[static_cast<size_t>(i)].c_str(), i);
        EXPECT_EQ(t.AddRow(), 1);
    }
    // Closing comes first, because the lines below read the file back and rewrite it from outside
    // the class.
    t.Close();
    if (!flags.empty()) {
        std::string b = ReadAll(path);
        // Row i starts at 130 + 24 * i with its flag, so row 1 has it at byte 154. A '*' there
        // marks a deleted row.
        for (size_t i = 0; i < flags.size(); ++i) b[130 + i * 24] = flags[i];
        WriteAll(path, b);
    }
    return path;
}

TEST(DBFRead, CreateWritesTheHeaderLayout) {
    ScratchDir dir;
    const std::string path = dir.File("seven.dbf");
    std::vector<DBFFieldHeader> fields;
    for (int i = 0; i < 7; ++i)
        fields.push_back(Field(("F" + std::to_string(i)).c_str(), 'C', 200));
    CDBFRead t;
    ASSERT_EQ(t.Create(path.c_str(), fields.data(), 7), 1);
    EXPECT_EQ(t.IsOpen(), 1);
    EXPECT_EQ(t.GetFieldLength(6), 200);  // a length byte of 200 is 200, not negative
    t.Close();
    const std::string b = ReadAll(path);
    // 32 header bytes + 7 descriptors of 32 + 2 closing bytes = 258, which is also the header
    // length stored at byte 8.
    ASSERT_EQ(b.size(), 258u);
    EXPECT_EQ(static_cast<uint8_t>(b[0]), 3);
    const plat::SystemTime now = plat::LocalNow();
    EXPECT_EQ(static_cast<uint8_t>(b[1]), now.year - 1900);
    EXPECT_EQ(static_cast<uint8_t>(b[2]), now.month);
    EXPECT_EQ(U32(b, 4), 0u);
    EXPECT_EQ(U16(b, 8), 258);
    // The flag byte counts as part of the record, so seven fields of 200 give 1401.
    EXPECT_EQ(U16(b, 10), 1 + 7 * 200);
    EXPECT_EQ(std::string(b.data() + 12, 20), std::string(20, '\0'));
    EXPECT_EQ(b.substr(32, 2), "F0");
    EXPECT_EQ(static_cast<uint8_t>(b[32 + 16]), 200);
    EXPECT_EQ(static_cast<uint8_t>(b[256]), 0x0D);
    EXPECT_EQ(static_cast<uint8_t>(b[257]), 0x00);
}

TEST(DBFRead, RowsAreAppendedAndReadBack) {
    ScratchDir dir;
    const std::string path = MakeTable(
        dir, {{"alpha", "42", "20240305"}, {"beta", "-7", "19991231"}, {"gamma", "3.5", ""}});
    const std::string b = ReadAll(path);
    EXPECT_EQ(U32(b, 4), 3u);
    ASSERT_EQ(b.size(), 130u + 3 * 24);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b[130 + i * 24], ' ');
    EXPECT_EQ(b.substr(131, 10), "alpha     ");
    EXPECT_EQ(b.substr(141, 5), "42   ");

    // Both ways of opening must give the same answers; t is local to the loop, so the file is
    // closed between them.
    for (int mapped : {1, 0}) {
        CDBFRead t;
        ASSERT_EQ(t.Open(path.c_str(), mapped), 1) << mapped;
        EXPECT_EQ(t.GetNumFields(), 3);
        EXPECT_EQ(t.GetNumRecords(), 3);
        EXPECT_EQ(t.GetFieldIndex("N"), 1);  // the stored name " N " is trimmed
        EXPECT_EQ(t.GetFieldIndex("n"), -1);
        EXPECT_EQ(t.GetFieldType(2), 'D');
        EXPECT_EQ(t.GetFieldType(3), ' ');
        EXPECT_STREQ(t.GetStringItem(0), "alpha");
        EXPECT_EQ(t.GetIntItem(1), 42);
        EXPECT_STREQ(t.GetDialogDataItem(2), "05.03.2024");
        ASSERT_EQ(t.MoveNext(), 1);
        EXPECT_EQ(t.GetIntItem(1), -7);
        ASSERT_EQ(t.MoveNext(), 1);
        EXPECT_DOUBLE_EQ(t.GetDoubleItem(1), 3.5);
        EXPECT_STREQ(t.GetDialogDataItem(2), "..");
        EXPECT_EQ(t.MoveNext(), 0);
        EXPECT_EQ(t.MoveBeg(), 1);
        EXPECT_STREQ(t.GetStringItem(0), "alpha");
        EXPECT_STREQ(t.GetStringItem(3), "");
    }
}

TEST(DBFRead, DeletedRecordsAreSkipped) {
    ScratchDir dir;
    const std::string path =
        MakeTable(dir, {{"a", "1", ""}, {"b", "2", ""}, {"c", "3", ""}}, " * ");
    CDBFRead t;
    ASSERT_EQ(t.Open(path.c_str(), 1), 1);
    EXPECT_STREQ(t.GetStringItem(0), "a");
    ASSERT_EQ(t.MoveNext(), 1);
    EXPECT_STREQ(t.GetStringItem(0), "c");
    // The number counts deleted rows too: the step from row 0 passes over row 1 and lands on 2.
    EXPECT_EQ(t.CurrentRecord(), 2);
}

TEST(DBFRead, TableWithoutRecordsOpensAgainAndGrows) {
    ScratchDir dir;
    const std::string path = MakeTable(dir, {});
    EXPECT_EQ(ReadAll(path).size(), 130u);
    {
        CDBFRead t;
        ASSERT_EQ(t.Open(path.c_str(), 1), 1);
        EXPECT_EQ(t.GetNumRecords(), 0);
        EXPECT_EQ(t.MoveNext(), 0);
        EXPECT_EQ(t.MoveBeg(), 0);
    }
    {
        // This writer has its own block so that it is destroyed before the file is opened again
        // for reading.
        CDBFRead t;
        ASSERT_EQ(t.Open(path.c_str(), 0), 1);
        t.SetStringItem("late", 0);
        ASSERT_EQ(t.AddRow(), 1);
    }
    CDBFRead t;
    ASSERT_EQ(t.Open(path.c_str(), 1), 1);
    EXPECT_EQ(t.GetNumRecords(), 1);
    EXPECT_STREQ(t.GetStringItem(0), "late");
}

TEST(DBFRead, LongTextIsCutInTheFileOnly) {
    ScratchDir dir;
    const std::string path = MakeTable(dir, {{"x", "1", ""}});
    CDBFRead t;
    ASSERT_EQ(t.Open(path.c_str(), 0), 1);
    ASSERT_EQ(t.SetStringItem("a text longer than ten", 0), 1);
    EXPECT_STREQ(t.GetStringItem(0), "a text longer than ten");
    ASSERT_EQ(t.SetIntItem(12345, 1), 1);
    ASSERT_EQ(t.SetDialogDataItem("5.3.2024", 2), 1);
    ASSERT_EQ(t.SaveCurentRow(), 1);
    t.Close();
    const std::string b = ReadAll(path);
    // One flag byte, 10 characters of text, 5 of number and 8 of date, the date stored as year,
    // month, day.
    EXPECT_EQ(b.substr(130, 24),
              " a text lon12345"
              "20240305");
}

TEST(DBFRead, MappedTablesRefuseWritesAndGiveDirectAccess) {
    ScratchDir dir;
    const std::string path = MakeTable(dir, {{"one", "1", ""}, {"two", "2", ""}});
    CDBFRead t;
    ASSERT_EQ(t.Open(path.c_str(), 1), 1);
    EXPECT_EQ(t.AddRow(), 0);
    EXPECT_EQ(t.SaveCurentRow(), 0);
    const char* p = static_cast<const char*>(t.GetRecordData(1, 0));
    ASSERT_NE(p, nullptr);
    // The pointer leads into the row itself, where no zero ends the field, so only three
    // characters are compared.
    EXPECT_EQ(std::string(p, 3), "two");
    EXPECT_EQ(t.GetRecordData(2, 0), nullptr);
    EXPECT_EQ(t.GetRecordData(0, 3), nullptr);
    EXPECT_EQ(t.GetRecordData(-1, 0), nullptr);
    // Without arguments the address is that of the current record, starting at its flag byte.
    EXPECT_EQ(static_cast<const char*>(t.GetRecordData())[0], ' ');
    char name[3];
    t.GetFieldName(0, name, sizeof name);
    // Three bytes hold two characters and the closing zero, so NAME arrives as NA.
    EXPECT_STREQ(name, "NA");
    t.GetFieldName(9, name, sizeof name);
    EXPECT_STREQ(name, "");
}

TEST(DBFRead, NegativeFieldNumberThrows) {
    ScratchDir dir;
    const std::string path = MakeTable(dir, {{"one", "1", ""}});
    CDBFRead t;
    ASSERT_EQ(t.Open(path.c_str(), 1), 1);
    bool thrown = false;
    try {
        t.GetStringItem(-1);
    } catch (CInvalidArgException* e) {
        thrown = true;
        // The exception is thrown as a pointer, so the handler has to release it.
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST(DBFRead, MissingFileStaysClosed) {
    ScratchDir dir;
    CDBFRead t;
    EXPECT_EQ(t.Open(dir.File("none.dbf").c_str(), 1), 0);
    EXPECT_EQ(t.Open(dir.File("none.dbf").c_str(), 0), 0);
    EXPECT_EQ(t.IsOpen(), 0);
    EXPECT_EQ(t.GetNumFields(), 0);
    EXPECT_STREQ(t.GetStringItem(0), "");
}

// Every truncation of a valid table, and headers whose lengths contradict the file.
TEST(DBFRead, HostileFilesAreRefused) {
    ScratchDir dir;
    const std::string good = ReadAll(MakeTable(dir, {{"a", "1", ""}, {"b", "2", ""}}));
    const std::string path = dir.File("h.dbf");
    // The valid file has 130 + 2 * 24 = 178 bytes; each shorter length from 0 to 177 is tried,
    // cutting through header, descriptors and rows.
    for (size_t n = 0; n < good.size(); ++n) {
        WriteAll(path, good.substr(0, n));
        for (int mapped : {1, 0}) {
            CDBFRead t;
            EXPECT_EQ(t.Open(path.c_str(), mapped), 0) << n << " " << mapped;
            EXPECT_EQ(t.IsOpen(), 0);
        }
    }
    struct Case {
        const char* what;
        size_t at;
        // Built with explicit lengths, as a plain C string would stop at the first zero byte.
        std::string bytes;
    } cases[] = {
        {"header length past the end", 8, std::string("\xff\x7f", 2)},
        {"header length inside the descriptors", 8, std::string("\x30\x00", 2)},
        {"zero header length", 8, std::string("\x00\x00", 2)},
        {"zero record length", 10, std::string("\x00\x00", 2)},
        {"record shorter than its fields", 10, std::string("\x10\x00", 2)},
        {"field longer than the record", 32 + 16, std::string("\xff", 1)},
        {"more records than the file holds", 4, std::string("\x03\x00\x00\x00", 4)},
        {"huge record count", 4, std::string("\xff\xff\xff\xff", 4)},
        {"no end of the descriptors", 128, std::string("A", 1)},
    };
    for (const Case& c : cases) {
        std::string b = good;
        // The patch replaces as many bytes as it brings, so the size stays 178 and just one entry
        // is wrong. With a record count of 3, for example, the rows would need 130 + 72 = 202
        // bytes.
        b.replace(c.at, c.bytes.size(), c.bytes);
        WriteAll(path, b);
        for (int mapped : {1, 0}) {
            CDBFRead t;
            EXPECT_EQ(t.Open(path.c_str(), mapped), 0) << c.what << " " << mapped;
        }
    }
}

}  // namespace
