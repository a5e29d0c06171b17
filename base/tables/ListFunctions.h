#pragma once
// Lookups in the class library's lists, combo-box copies, database queries that fill combo
// boxes, lists and arrays from the first column (or first two columns) of their rows, and
// date texts between the dialog form day.month.year and the database form year-month-day.
//
// Queries run on the caller's open database with the caller's SQL text; params are bound to
// its '?' markers. A query that cannot be opened returns 0 (or an empty text, or 0 records)
// and leaves its target as it was, except combo-box and list targets, which are emptied
// before the query runs. A query without rows returns 1 with nothing added.
//
// Two-digit years: a year below 100 is read in a window around the turn of the century,
// 00 .. 68 as 2000 .. 2068 and 69 .. 99 as 1969 .. 1999.
#include <string>
#include <vector>

#include "plat/mfc/collections.h"
#include "plat/mfc/cstring.h"

class CComboBox;
class CDatabase;
class CKlassComboBox;

using QueryParams = std::vector<std::string>;

// Positions count from 0; -1 when not found.
int GetIndex(CList<long, long>* list, long value);
int GetIndex(CList<double, double>* list, double value);  // a NaN never matches
int GetIndex(CList<CString, CString>* list, const char* text);
long GetLong(CList<long, long>* list, int position);             // 0 out of range
double GetDouble(CList<double, double>* list, int position);     // 0.0 out of range
CString GetString(CList<CString, CString>* list, int position);  // empty out of range

// Each returns 1.
int CopyCombo(CComboBox* target, CComboBox* source);  // texts (up to 1023 characters) and item data
int InitCombo(CComboBox* target, CComboBox* source);  // texts only
int InitCombo(CKlassComboBox* target, CKlassComboBox* source);  // (code, text) pairs in order

int InitCombo(CComboBox* box, const char* sql, CDatabase* db, int asNumber,
              const QueryParams& params = {});
// With a ',' in the SQL text every row gives the pair (first column read with "%d", second
// column); otherwise (running number from 0, first column). asNumber rewrites a non-empty
// text with "%lg".
int InitCombo(CKlassComboBox* box, const char* sql, CDatabase* db, int asNumber,
              const QueryParams& params = {});
int InitList(CList<CString, CString>* list, const char* sql, CDatabase* db,
             const QueryParams& params = {});
int InitListData(CList<CString, CString>* list, const char* sql, CDatabase* db,
                 const QueryParams& params = {});
int InitArray(CArray<int, int>* array, const char* sql, CDatabase* db,
              const QueryParams& params = {});
int InitArray(CArray<CString, CString>* array, const char* sql, CDatabase* db, int asNumber,
              const QueryParams& params = {});
int InitArrayData(CArray<CString, CString>* array, const char* sql, CDatabase* db,
                  const QueryParams& params = {});
int GetRecordCount(const char* sql, CDatabase* db, const QueryParams& params = {});
CString GetValue(const char* sql, CDatabase* db, const QueryParams& params = {});
CString GetData(const char* sql, CDatabase* db, const QueryParams& params = {});
// Executes the statement and returns 1; a failing statement throws CDBException*.
int SetData(const char* sql, CDatabase* db, const QueryParams& params = {});

// A database value "year-month-day" as "dd.mm.yyyy".
CString strDataBaseDateToDialog(const char* value);

// 1 when a is the later date, -1 the earlier, 0 equal (both day, month, year).
int CMPData(const char* a, const char* b);
CString DataBaseToDataDialog(const char* text);   // year, month, day -> "dd.mm.yyyy"
CString DataDialogToDataBase(const char* text);   // day, month, year -> "mm/dd/yyyy"
CString DataStrDateToDataBase(const char* text);  // first, second, year -> "yyyy/first/second"
CString SmallData(const char* text);              // day, month, year -> "dd.mm.yy"
CString GetCurentData();                          // today as "dd.MM.yyyy"
