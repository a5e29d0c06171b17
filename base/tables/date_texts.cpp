// Date texts between the dialog form and the database form.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ListFunctions.h"
#include "plat/time.h"

namespace {

// Two-digit years: 00 .. 68 are 2000 .. 2068, 69 .. 99 are 1969 .. 1999.
int FullYear(int y) {
    // Negative years and years from 100 up pass unchanged, so the 1900 default used by callers
    // survives.
    if (y < 0 || y >= 100) return y;
    return y < 69 ? 2000 + y : 1900 + y;
}

// Three numbers separated by single characters; a number not found keeps its default.
void Parse(const char* text, int& a, int& b, int& c) {
    if (!text) return;
    char s1 = 0, s2 = 0;
    // Scanning stops at the first mismatch: "5.3" sets a and b and leaves c at the caller's
    // default. Each %c accepts whatever single character separates the numbers.
    std::sscanf(text, "%d%c%d%c%d", &a, &s1, &b, &s2, &c);
}

CString Format(const char* fmt, int a, int b, int c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return CString(buf);
}

}  // namespace

CString strDataBaseDateToDialog(const char* value) {
    int y = 0, m = 0, d = 0;
    // Without separators in the format, the dashes are read as minus signs: "2024-03-05" scans as
    // 2024, -3, -5, and abs below turns that into "05.03.2024".
    if (value) std::sscanf(value, "%d%d%d", &y, &m, &d);
    return Format("%.2d.%.2d.%d", std::abs(d), std::abs(m), y);
}

int CMPData(const char* a, const char* b) {
    int da = 1, ma = 1, ya = 1900, db = 1, mb = 1, yb = 1900;
    Parse(a, da, ma, ya);
    Parse(b, db, mb, yb);
    // Years are widened before comparing, so "01.01.70" (1970) is earlier than "01.01.05" (2005).
    // A null text counts as 1 January 1900.
    ya = FullYear(ya);
    yb = FullYear(yb);
    if (ya != yb) return ya > yb ? 1 : -1;
    if (ma != mb) return ma > mb ? 1 : -1;
    if (da != db) return da > db ? 1 : -1;
    return 0;
}

CString DataBaseToDataDialog(const char* text) {
    int y = 1900, m = 1, d = 1;
    Parse(text, y, m, d);
    return Format("%02d.%02d.%04d", d, m, FullYear(y));
}

CString DataDialogToDataBase(const char* text) {
    int d = 1, m = 1, y = 1900;
    Parse(text, d, m, y);
    return Format("%02d/%02d/%04d", m, d, FullYear(y));
}

CString DataStrDateToDataBase(const char* text) {
    int a = 1, b = 1, y = 1900;
    Parse(text, a, b, y);
    // The first two numbers keep their input order; only the year moves to the front.
    return Format("%04d/%02d/%02d", FullYear(y), a, b);
}

CString SmallData(const char* text) {
    int d = 1, m = 1, y = 1900;
    Parse(text, d, m, y);
    char yy[16];
    // Adding 100 before the second remainder keeps a negative year within 00 to 99: -5 gives 95,
    // 2024 gives 24.
    std::snprintf(yy, sizeof yy, "%02d", ((FullYear(y) % 100) + 100) % 100);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%s", d, m, yy);
    return CString(buf);
}

CString GetCurentData() {
    const plat::SystemTime now = plat::LocalNow();
    if (now.year < 1 || now.month < 1 || now.day < 1) return CString("01.01.1900");
    return Format("%02d.%02d.%04d", now.day, now.month, now.year);
}
