// List lookups, combo-box copies and the database functions that fill them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Database.h"
#include "KlassComboBox.h"
#include "ListFunctions.h"
#include "plat/ui/controls.h"

namespace {

template <class T, class A, class V>
int IndexOf(CList<T, A>* list, const V& value) {
    if (!list) return -1;
    int i = 0;
    for (POSITION p = list->GetHeadPosition(); p; ++i)
        if (list->GetNext(p) == value) return i;
    return -1;
}

template <class T, class A>
const T* At(CList<T, A>* list, int position) {
    if (!list || position < 0 || position >= list->GetCount()) return nullptr;
    POSITION p = list->FindIndex(position);
    return p ? &list->GetAt(p) : nullptr;
}

std::string AsNumber(const std::string& text) {
    double v = 0;
    std::sscanf(text.c_str(), "%lg", &v);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lg", v);
    return buf;
}

int FirstColumn(CDatabase* db, const char* sql, const QueryParams& params,
                const std::function<void(const std::string&)>& f) {
    if (!db) return 0;
    return db->Query(sql, params, 1, [&](const CDatabase::Row& r) { f(r[0]); });
}

}  // namespace

int GetIndex(CList<long, long>* list, long value) {
    return IndexOf(list, value);
}
int GetIndex(CList<double, double>* list, double value) {
    return IndexOf(list, value);
}
int GetIndex(CList<CString, CString>* list, const char* text) {
    if (!list || !text) return -1;
    int i = 0;
    for (POSITION p = list->GetHeadPosition(); p; ++i)
        if (std::string(list->GetNext(p).GetString()) == text) return i;
    return -1;
}
long GetLong(CList<long, long>* list, int position) {
    const long* v = At(list, position);
    return v ? *v : 0;
}
double GetDouble(CList<double, double>* list, int position) {
    const double* v = At(list, position);
    return v ? *v : 0.0;
}
CString GetString(CList<CString, CString>* list, int position) {
    const CString* v = At(list, position);
    return v ? *v : CString();
}

namespace {
int CopyItems(CComboBox* target, CComboBox* source, bool withData) {
    if (!target || !source) return 1;
    target->ResetContent();
    for (int i = 0; i < source->GetCount(); ++i) {
        CString text;
        source->GetLBText(i, text);
        std::string t = text.GetString();
        if (t.size() > 1023) t.resize(1023);
        const int at = target->AddString(t.c_str());
        if (withData && at >= 0) target->SetItemData(at, source->GetItemData(i));
    }
    return 1;
}
}  // namespace

int CopyCombo(CComboBox* target, CComboBox* source) {
    return CopyItems(target, source, true);
}
int InitCombo(CComboBox* target, CComboBox* source) {
    return CopyItems(target, source, false);
}

int InitCombo(CComboBox* box, const char* sql, CDatabase* db, int asNumber,
              const QueryParams& params) {
    if (box) box->ResetContent();
    if (!box) return 0;
    return FirstColumn(db, sql, params, [&](const std::string& v) {
        box->AddString((asNumber ? AsNumber(v) : v).c_str());
    });
}

int InitCombo(CKlassComboBox* target, CKlassComboBox* source) {
    if (!target || !source) return 1;
    // Read first: the target may be the source.
    std::vector<std::pair<int, CString>> items;
    for (int i = 0; i < source->GetCount(); ++i)
        items.emplace_back(source->GetDCode(i), source->GetDValueIndex(i));
    target->ResetContent();
    for (const auto& [code, text] : items) target->AddString(code, text);
    return 1;
}

int InitCombo(CKlassComboBox* box, const char* sql, CDatabase* db, int asNumber,
              const QueryParams& params) {
    if (!box) return 0;
    box->ResetContent();
    if (!db || !sql) return 0;
    const bool pairs = std::strchr(sql, ',') != nullptr;
    int running = 0;
    return db->Query(sql, params, pairs ? 2 : 1, [&](const CDatabase::Row& r) {
        int code = running++;
        std::string text = r[0];
        if (pairs) {
            code = 0;
            std::sscanf(r[0].c_str(), "%d", &code);
            text = r.size() > 1 ? r[1] : std::string();
        }
        if (asNumber && !text.empty()) text = AsNumber(text);
        box->AddString(code, text.c_str());
    });
}

int InitList(CList<CString, CString>* list, const char* sql, CDatabase* db,
             const QueryParams& params) {
    if (!list) return 0;
    list->RemoveAll();
    return FirstColumn(db, sql, params, [&](const std::string& v) { list->AddTail(CString(v)); });
}

int InitListData(CList<CString, CString>* list, const char* sql, CDatabase* db,
                 const QueryParams& params) {
    if (!list) return 0;
    list->RemoveAll();
    return FirstColumn(db, sql, params, [&](const std::string& v) {
        list->AddTail(strDataBaseDateToDialog(v.c_str()));
    });
}

namespace {
template <class F>
int Rows(CDatabase* db, const char* sql, const QueryParams& params, F f) {
    std::vector<std::string> rows;
    if (!FirstColumn(db, sql, params, [&](const std::string& v) { rows.push_back(v); })) return 0;
    for (size_t i = 0; i < rows.size(); ++i) f(static_cast<INT_PTR>(i), rows[i]);
    return 1;
}
}  // namespace

int InitArray(CArray<int, int>* array, const char* sql, CDatabase* db, const QueryParams& params) {
    if (!array) return 0;
    return Rows(db, sql, params, [&](INT_PTR i, const std::string& v) {
        int n = 0;
        std::sscanf(v.c_str(), "%d", &n);
        array->SetAtGrow(i, n);
    });
}

int InitArray(CArray<CString, CString>* array, const char* sql, CDatabase* db, int asNumber,
              const QueryParams& params) {
    if (!array) return 0;
    return Rows(db, sql, params, [&](INT_PTR i, const std::string& v) {
        if (!asNumber) {
            array->SetAtGrow(i, CString(v));
            return;
        }
        double d = 0;
        std::sscanf(v.c_str(), "%lg", &d);
        array->SetAtGrow(i, d == 0 ? CString() : CString(AsNumber(v)));
    });
}

int InitArrayData(CArray<CString, CString>* array, const char* sql, CDatabase* db,
                  const QueryParams& params) {
    if (!array) return 0;
    return Rows(db, sql, params, [&](INT_PTR i, const std::string& v) {
        array->SetAtGrow(i, strDataBaseDateToDialog(v.c_str()));
    });
}

int GetRecordCount(const char* sql, CDatabase* db, const QueryParams& params) {
    int n = 0;
    FirstColumn(db, sql, params, [&](const std::string&) { ++n; });
    return n;
}

CString GetValue(const char* sql, CDatabase* db, const QueryParams& params) {
    bool first = true;
    std::string out;
    FirstColumn(db, sql, params, [&](const std::string& v) {
        if (first) out = v;
        first = false;
    });
    return CString(out);
}

CString GetData(const char* sql, CDatabase* db, const QueryParams& params) {
    const CString v = GetValue(sql, db, params);
    return v.GetLength() ? strDataBaseDateToDialog(v) : CString();
}

int SetData(const char* sql, CDatabase* db, const QueryParams& params) {
    if (!db) throw new CDBException(-1, CString("No database"), CString());
    db->ExecuteSQL(sql, params);
    return 1;
}
