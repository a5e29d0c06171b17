/*
 * Tests the helpers that look up values in lists, convert date texts, and fill lists, arrays and
 * combo boxes from other boxes or from SQL queries. The first tests need nothing but memory or
 * windows; those on the Odbc fixture run against a small SQLite table that SetUp creates anew for
 * each test. There a query goes through a helper into a target, and the target is checked for its
 * values, their order and what became of its old content.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>
#include <string>

#include "Database.h"
#include "KlassComboBox.h"
#include "ListFunctions.h"
#include "plat/ui/controls.h"
#include "scratch_dir.h"
#include "Needs.h"

namespace {

TEST(ListLookups, PositionsAndValues) {
    CList<long, long> empty;
    EXPECT_EQ(GetIndex(&empty, 5L), -1);
    CList<long, long> l;
    for (long v : {4L, 7L, 7L}) l.AddTail(v);
    // Of two equal values the first position counts.
    EXPECT_EQ(GetIndex(&l, 7L), 1);
    EXPECT_EQ(GetIndex(&l, 8L), -1);
    EXPECT_EQ(GetLong(&l, 2), 7);
    EXPECT_EQ(GetLong(&l, 3), 0);
    EXPECT_EQ(GetLong(&l, -1), 0);
    CList<double, double> d;
    d.AddTail(1.5);
    d.AddTail(std::nan(""));
    EXPECT_EQ(GetIndex(&d, 1.5), 0);
    // NaN is equal to nothing, itself included, so it cannot be found although the list holds one.
    EXPECT_EQ(GetIndex(&d, std::nan("")), -1);
    EXPECT_EQ(GetDouble(&d, 0), 1.5);
    EXPECT_EQ(GetDouble(&d, 5), 0.0);
    CList<CString, CString> s;
    s.AddTail(CString("Abc"));
    s.AddTail(CString("abc"));
    // Letter case matters here, so Abc at position 0 does not match.
    EXPECT_EQ(GetIndex(&s, "abc"), 1);
    EXPECT_STREQ(GetString(&s, 0), "Abc");
    EXPECT_STREQ(GetString(&s, 2), "");
}

TEST(DateTexts, Conversions) {
    EXPECT_STREQ(DataBaseToDataDialog("2024-03-05"), "05.03.2024");
    EXPECT_STREQ(DataBaseToDataDialog("99/3/5"), "05.03.1999");
    // The two database formats differ in order: month first here, year first in the next line.
    EXPECT_STREQ(DataDialogToDataBase("05.03.2024"), "03/05/2024");
    EXPECT_STREQ(DataStrDateToDataBase("3.5.2024"), "2024/03/05");
    EXPECT_STREQ(SmallData("5.3.2024"), "05.03.24");
    EXPECT_STREQ(DataBaseToDataDialog(""), "01.01.1900");
    EXPECT_STREQ(strDataBaseDateToDialog("2024-03-05"), "05.03.2024");
    // The text depends on the day of the run, so only the length of dd.mm.yyyy is checked.
    EXPECT_EQ(GetCurentData().GetLength(), 10);
}

TEST(DateTexts, TwoDigitYearsAroundTheCentury) {
    EXPECT_EQ(CMPData("31.12.1999", "01.01.00"), -1);  // 00 is 2000
    EXPECT_EQ(CMPData("01.01.00", "31.12.1999"), 1);
    EXPECT_EQ(CMPData("5.3.2024", "05.03.24"), 0);
    EXPECT_EQ(CMPData("1.1.70", "31.12.1969"), 1);
    // The month is weighed before the day: 2 January comes before 1 February, though a plain text
    // comparison would say otherwise.
    EXPECT_EQ(CMPData("2.1.2020", "1.2.2020"), -1);
    EXPECT_EQ(CMPData("2.1.2020", "1.1.2020"), 1);
    EXPECT_STREQ(DataDialogToDataBase("1.2.05"), "02/01/2005");
}

TEST(ComboCopies, TextsAndItemData) {
    CComboBox a, b;
    if (!a.Create(WS_CHILD, RECT{0, 0, 100, 100}, nullptr, 1) ||
        !b.Create(WS_CHILD, RECT{0, 0, 100, 100}, nullptr, 2))
        DARUR_NEEDS_INSTALLED(false, "combo boxes cannot be created here");
    a.SetItemData(a.AddString("one"), 11);
    a.SetItemData(a.AddString(std::string(1500, 'x').c_str()), 22);
    b.AddString("old");
    EXPECT_EQ(CopyCombo(&b, &a), 1);
    ASSERT_EQ(b.GetCount(), 2);
    CString t;
    b.GetLBText(1, t);
    // CopyCombo passes on 1023 of the 1500 characters, but the item data arrives unchanged.
    EXPECT_EQ(t.GetLength(), 1023);
    EXPECT_EQ(b.GetItemData(1), 22u);
    EXPECT_EQ(InitCombo(&b, &a), 1);
    // Unlike CopyCombo, InitCombo leaves the item data at 0.
    EXPECT_EQ(b.GetItemData(0), 0u);
}

TEST(ComboCopies, CodesAndTextsOfCodeCombos) {
    CKlassComboBox a, b;
    a.AddString(5, "five");
    a.AddString(-2, "minus two");
    b.AddString(9, "old");
    EXPECT_EQ(InitCombo(&b, &a), 1);
    ASSERT_EQ(b.GetCount(), 2);
    EXPECT_EQ(b.GetDCode(0), 5);
    EXPECT_STREQ(b.GetDValueIndex(1), "minus two");
    EXPECT_EQ(b.GetIndex("old"), -1);
    EXPECT_EQ(InitCombo(&b, &b), 1);  // onto itself: unchanged
    EXPECT_EQ(b.GetCount(), 2);
}

// A SQLite database through unixODBC, with the driver registered in a temporary folder.
class Odbc : public ::testing::Test {
protected:
    void SetUp() override {
        const char* drivers[] = {"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so",
                                 "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so",
                                 "/usr/lib/odbc/libsqlite3odbc.so"};
        std::string driver;
        // There is no break, so the last existing path in the list wins.
        for (const char* d : drivers)
            if (std::filesystem::exists(d)) driver = d;
        if (driver.empty())
            DARUR_NEEDS_INSTALLED(false, "the SQLite ODBC driver (libsqliteodbc) is not installed");
        std::ofstream(dir.File("odbcinst.ini")) << "[DarurSQLite]\nDriver=" << driver << "\n";
        std::ofstream(dir.File("odbc.ini")) << "";
        for (const char* v : {"ODBCSYSINI", "ODBCINI"}) {
            const char* old = std::getenv(v);
            // An unset variable is kept as nullopt, so that TearDown can tell it from an empty one
            // and unset it again.
            saved.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
        }
        // Both variables must be set before OpenEx, since the driver manager uses them to find the
        // ini files written above.
        setenv("ODBCSYSINI", dir.Path().c_str(), 1);
        setenv("ODBCINI", dir.File("odbc.ini").c_str(), 1);
        const std::string connect = "DRIVER=DarurSQLite;Database=" + dir.File("t.db") + ";";
        // If this fails, the test body is skipped, yet TearDown still runs and restores the
        // environment.
        ASSERT_TRUE(db.OpenEx(connect.c_str()));
        db.ExecuteSQL("CREATE TABLE t (code INTEGER, name TEXT, d TEXT, x REAL)");
        // The codes are out of order so that a missing sort shows, and the last name carries a
        // quote and a semicolon that would break a statement put together from text.
        const char* rows[][4] = {{"3", "three", "2024-03-05", "0"},
                                 {"1", "one", "1999-12-31", "2.50"},
                                 {"7", "O'Brien; DROP TABLE t", "2000-01-01", "1e3"}};
        for (auto& r : rows)
            db.ExecuteSQL("INSERT INTO t VALUES (?, ?, ?, ?)", {r[0], r[1], r[2], r[3]});
    }
    void TearDown() override {
        db.Close();
        // After an early end of SetUp, saved is empty and this loop does nothing.
        for (auto& [k, v] : saved) {
            if (v)
                setenv(k.c_str(), v->c_str(), 1);
            else
                unsetenv(k.c_str());
        }
    }
    // Members are destroyed in reverse order, so db goes before the folder that holds its file.
    ScratchDir dir;
    CDatabase db;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(Odbc, QueriesFillTargets) {
    CList<CString, CString> list;
    list.AddTail(CString("stale"));
    ASSERT_EQ(InitList(&list, "SELECT name FROM t ORDER BY code", &db), 1);
    // The stale entry is gone: InitList replaces the content rather than adding to it.
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_STREQ(GetString(&list, 0), "one");
    EXPECT_STREQ(GetString(&list, 2), "O'Brien; DROP TABLE t");
    ASSERT_EQ(InitListData(&list, "SELECT d FROM t ORDER BY code", &db), 1);
    EXPECT_STREQ(GetString(&list, 0), "31.12.1999");

    CArray<int, int> codes;
    ASSERT_EQ(InitArray(&codes, "SELECT code FROM t ORDER BY code DESC", &db), 1);
    ASSERT_EQ(codes.GetSize(), 3);
    EXPECT_EQ(codes[0], 7);
    CArray<CString, CString> xs;
    // The last argument 1 rewrites the texts as numbers, so 1e3 becomes 1000.
    ASSERT_EQ(InitArray(&xs, "SELECT x FROM t ORDER BY code", &db, 1), 1);
    EXPECT_STREQ(xs[0], "2.5");
    EXPECT_STREQ(xs[1], "");  // 0 gives an empty text
    EXPECT_STREQ(xs[2], "1000");
    CArray<CString, CString> ds;
    ASSERT_EQ(InitArrayData(&ds, "SELECT d FROM t WHERE code = ?", &db, {"3"}), 1);
    ASSERT_EQ(ds.GetSize(), 1);
    EXPECT_STREQ(ds[0], "05.03.2024");

    EXPECT_EQ(GetRecordCount("SELECT * FROM t", &db), 3);
    EXPECT_STREQ(GetValue("SELECT name FROM t WHERE code = ?", &db, {"7"}),
                 "O'Brien; DROP TABLE t");
    EXPECT_STREQ(GetValue("SELECT name FROM t WHERE code = 99", &db), "");
    EXPECT_STREQ(GetData("SELECT d FROM t WHERE name = ?", &db, {"O'Brien; DROP TABLE t"}),
                 "01.01.2000");
}

TEST_F(Odbc, CodeCombosTakeCodesFromTheFirstOfTwoColumns) {
    CKlassComboBox box;
    box.AddString(42, "stale");
    ASSERT_EQ(InitCombo(&box, "SELECT code, name FROM t ORDER BY code", &db, 0), 1);
    ASSERT_EQ(box.GetCount(), 3);
    EXPECT_EQ(box.GetDCode(0), 1);
    // GetDValue searches by code, here 7 at position 2, while GetDValueIndex takes the position.
    EXPECT_STREQ(box.GetDValue(7), "O'Brien; DROP TABLE t");
    EXPECT_EQ(box.GetIndex(42), -1);

    // One column: running numbers from 0; asNumber rewrites the texts.
    ASSERT_EQ(InitCombo(&box, "SELECT x FROM t ORDER BY code", &db, 1), 1);
    ASSERT_EQ(box.GetCount(), 3);
    EXPECT_EQ(box.GetDCode(2), 2);
    EXPECT_STREQ(box.GetDValueIndex(0), "2.5");
    EXPECT_STREQ(box.GetDValueIndex(2), "1000");

    // A query that cannot run empties the box and fails.
    EXPECT_EQ(InitCombo(&box, "SELECT nothing, here FROM nowhere", &db, 0), 0);
    EXPECT_EQ(box.GetCount(), 0);
}

TEST_F(Odbc, OutsideValuesStayValues) {
    const std::string hostile = "x'); DELETE FROM t; --";
    EXPECT_EQ(SetData("INSERT INTO t (code, name) VALUES (?, ?)", &db, {"9", hostile}), 1);
    // The text is bound to its placeholder, so the row is added and the DELETE inside it is not
    // executed: 3 rows become 4.
    EXPECT_EQ(GetRecordCount("SELECT * FROM t", &db), 4);
    EXPECT_STREQ(GetValue("SELECT name FROM t WHERE code = 9", &db), hostile.c_str());
}

TEST_F(Odbc, FailingQueries) {
    CList<CString, CString> list;
    list.AddTail(CString("stale"));
    EXPECT_EQ(InitList(&list, "SELECT nothing FROM nowhere", &db), 0);
    EXPECT_EQ(list.GetCount(), 0);  // emptied before the query ran
    CArray<int, int> codes;
    codes.Add(5);
    EXPECT_EQ(InitArray(&codes, "SELECT broken", &db), 0);
    // InitArray, in contrast to InitList, leaves the old content alone when the query fails.
    ASSERT_EQ(codes.GetSize(), 1);
    EXPECT_EQ(codes[0], 5);
    EXPECT_EQ(GetRecordCount("SELECT * FROM nowhere", &db), 0);
    // Finding no matching row is still a success, unlike a query that cannot run.
    EXPECT_EQ(InitList(&list, "SELECT name FROM t WHERE code = 99", &db), 1);
    bool thrown = false;
    try {
        // SetData reports failure by a thrown pointer, where the filling helpers return 0.
        SetData("INSERT INTO nowhere VALUES (1)", &db);
    } catch (CDBException* e) {
        thrown = true;
        EXPECT_GT(e->m_strError.GetLength(), 0);
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    CDatabase closed;
    EXPECT_FALSE(closed.OpenEx("DRIVER=NoSuchDriver;"));
    EXPECT_EQ(GetRecordCount("SELECT 1", &closed), 0);
}

}  // namespace
