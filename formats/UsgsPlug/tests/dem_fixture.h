/*
 * Builds complete DEM files in memory and captures the messages that the code under test shows. A
 * test fills a Dem with profiles, and Write lays it out as a string of 1024-byte records, starting
 * a new record whenever a profile outgrows the current one. A ConsoleRun has to be alive while the
 * tested code runs, so that LastMessage can fetch the text afterwards.
 */
#pragma once
// USGS DEM files written by the tests: record A, one group per profile, record C, each field
// where the format puts it. Reals are written with D as exponent letter.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ModuleRegistry.h"
#include "ResourceStrings.h"

namespace demfix {

struct Profile {
    int column = 1;
    double x = 0, y0 = 0, datum = 0;
    std::vector<int> values;
};

// Header fields are kept as text, so a test can also store a blank or malformed one. The defaults
// fill their fields exactly, with 6 or 12 characters.
struct Dem {
    std::string planimetric = "     0", zone = "     0", ground = "     3", elevation = "     2";
    std::string sides = "     4", rows = "     1", datum = "     3";
    std::string dy = "3.000000E+00", dz = "1.000000E+00";
    std::vector<Profile> profiles;
};

// Replaces as many characters as it inserts, so the record keeps its 1024 bytes as long as the
// text ends inside it.
inline void Put(std::string& r, size_t offset, const std::string& text) {
    r.replace(offset, text.size(), text);
}

inline std::string Real24(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%24.15E", v);
    std::string s = buf;
    std::replace(s.begin(), s.end(), 'E', 'D');
    return s;
}

inline std::string I6(int v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%6d", v);
    return buf;
}

inline std::string Write(const Dem& d) {
    std::string a(1024, ' ');
    Put(a, 0, "TEST DEM");
    Put(a, 156, d.planimetric);
    Put(a, 162, d.zone);
    Put(a, 528, d.ground);
    Put(a, 534, d.elevation);
    Put(a, 540, d.sides);
    Put(a, 828, d.dy);
    Put(a, 840, d.dz);
    Put(a, 852, d.rows);
    Put(a, 858, I6(int(d.profiles.size())));
    Put(a, 890, d.datum);
    std::string out = a;
    for (const Profile& p : d.profiles) {
        std::string b(1024, ' ');
        Put(b, 0, I6(1));
        Put(b, 6, I6(p.column));
        Put(b, 12, I6(int(p.values.size())));
        Put(b, 18, I6(1));
        Put(b, 24, Real24(p.x));
        Put(b, 48, Real24(p.y0));
        Put(b, 72, Real24(p.datum));
        // The first record has 144 header bytes and 146 values of 6 characters, 1020 bytes in all;
        // a continuation holds 170 values, also 1020 bytes. The last four bytes stay blank.
        size_t offset = 144, room = 146;
        for (int v : p.values) {
            // Tested before a value is written, so a profile of exactly 146 values gets no empty
            // second record.
            if (room == 0) {
                out += b;
                b.assign(1024, ' ');
                offset = 0;
                room = 170;
            }
            Put(b, offset, I6(v));
            offset += 6;
            --room;
        }
        out += b;
    }
    std::string c(1024, ' ');
    for (int i = 0; i < 10; ++i) Put(c, 6 * size_t(i), I6(0));
    return out + c;
}

// The text of the last message box of a console run.
inline std::string LastMessage() { return TakeLastConsoleMessage().GetString(); }

struct ConsoleRun {
    int previous;
    // Drops a message left over from earlier, so that a test reads only its own.
    ConsoleRun() : previous(g_iSetTypeApp(1)) { TakeLastConsoleMessage(); }
    ~ConsoleRun() { g_iSetTypeApp(previous); }
};

}  // namespace demfix
