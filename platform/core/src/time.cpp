/*
 * Converts between Unix milliseconds, SystemTime fields and local time, and supplies clocks, time
 * zone data and random UUIDs. SystemTime passes through std::tm, and the milliseconds, which tm
 * lacks, are carried beside it. Functions that consult the local zone hold g_tzMutex across both
 * tzset and the conversion, while the pure UTC ones take no lock. Biases follow the rule UTC =
 * local + bias, so zones east of Greenwich give negative numbers.
 */
#include "plat/time.h"

#include <sys/random.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

namespace plat {
namespace {

// tzset is not thread-safe against itself; localtime_r also consults the zone.
std::mutex g_tzMutex;

SystemTime FromTm(const std::tm& t, int ms) {
    SystemTime s;
    // std::tm counts years from 1900 and months from 0: March 2024 is held as 124 and 2.
    s.year = t.tm_year + 1900;
    s.month = t.tm_mon + 1;
    s.dayOfWeek = t.tm_wday;
    s.day = t.tm_mday;
    s.hour = t.tm_hour;
    s.minute = t.tm_min;
    s.second = t.tm_sec;
    s.millisecond = ms;
    return s;
}

std::tm ToTm(const SystemTime& s) {
    std::tm t{};
    t.tm_year = s.year - 1900;
    t.tm_mon = s.month - 1;
    t.tm_mday = s.day;
    t.tm_hour = s.hour;
    t.tm_min = s.minute;
    t.tm_sec = s.second;
    // Lets mktime find out by itself whether daylight time applies; ToUnixMs overrides it with 0
    // for UTC.
    t.tm_isdst = -1;
    return t;
}

// Rounds towards minus infinity, where C++ division rounds towards zero. For -1 and 1000 the plain
// quotient is 0 with a remainder, so the result is -1. b must not be zero.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

int64_t UnixTimeMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

SystemTime FromUnixMs(int64_t ms) {
    int64_t secs = FloorDiv(ms, 1000);
    // Thanks to the floor this stays within 0..999 for times before 1970 too: ms = -1 gives second
    // -1 and 999 milliseconds.
    int msec = static_cast<int>(ms - secs * 1000);
    std::time_t tt = static_cast<std::time_t>(secs);
    std::tm t{};
    gmtime_r(&tt, &t);
    return FromTm(t, msec);
}

int64_t ToUnixMs(const SystemTime& utc) {
    std::tm t = ToTm(utc);
    t.tm_isdst = 0;
    // timegm normalises fields out of range, so 32 January counts as 1 February.
    return static_cast<int64_t>(timegm(&t)) * 1000 + utc.millisecond;
}

SystemTime UtcNow() {
    return FromUnixMs(UnixTimeMs());
}

SystemTime LocalNow() {
    SystemTime u = UtcNow();
    return UtcToLocal(u);
}

SystemTime UtcToLocal(const SystemTime& utc) {
    int64_t ms = ToUnixMs(utc);
    std::time_t tt = static_cast<std::time_t>(FloorDiv(ms, 1000));
    std::tm t{};
    {
        std::lock_guard<std::mutex> lock(g_tzMutex);
        tzset();
        localtime_r(&tt, &t);
    }
    return FromTm(t, utc.millisecond);
}

SystemTime LocalToUtc(const SystemTime& local) {
    std::tm t = ToTm(local);
    std::time_t tt;
    {
        std::lock_guard<std::mutex> lock(g_tzMutex);
        tzset();
        tt = mktime(&t);
    }
    SystemTime u = FromUnixMs(static_cast<int64_t>(tt) * 1000);
    u.millisecond = local.millisecond;
    return u;
}

int LocalBiasMinutes(int64_t unixMs) {
    std::time_t tt = static_cast<std::time_t>(FloorDiv(unixMs, 1000));
    std::tm t{};
    {
        std::lock_guard<std::mutex> lock(g_tzMutex);
        tzset();
        localtime_r(&tt, &t);
    }
    // tm_gmtoff counts seconds east of UTC: 10800 gives -180.
    return static_cast<int>(-t.tm_gmtoff / 60);
}

int StandardBiasMinutes() {
    // The smallest UTC offset over a year is standard time (daylight time is ahead of it).
    int64_t now = UnixTimeMs();
    long minOff = 0;
    bool first = true;
    // Held over the whole loop, so that the twelve samples come from the same zone setting.
    std::lock_guard<std::mutex> lock(g_tzMutex);
    tzset();
    for (int month = 0; month < 12; ++month) {
        // Samples lie 30 days apart and span 330 days, enough to meet both offsets where daylight
        // time lasts for months.
        std::time_t tt = static_cast<std::time_t>(now / 1000 + month * 30LL * 86400);
        std::tm t{};
        localtime_r(&tt, &t);
        // Without first, the initial 0 would win over the positive offsets of eastern zones.
        if (first || t.tm_gmtoff < minOff) minOff = t.tm_gmtoff;
        first = false;
    }
    return static_cast<int>(-minOff / 60);
}

int DaylightBiasMinutes() {
    int64_t now = UnixTimeMs();
    long minOff = 0, maxOff = 0;
    bool first = true;
    std::lock_guard<std::mutex> lock(g_tzMutex);
    tzset();
    for (int month = 0; month < 12; ++month) {
        std::time_t tt = static_cast<std::time_t>(now / 1000 + month * 30LL * 86400);
        std::tm t{};
        localtime_r(&tt, &t);
        if (first || t.tm_gmtoff < minOff) minOff = t.tm_gmtoff;
        if (first || t.tm_gmtoff > maxOff) maxOff = t.tm_gmtoff;
        first = false;
    }
    // The extra shift during daylight time: offsets of 3600 and 7200 give -60, and a zone with one
    // offset all year gives 0.
    return static_cast<int>(-(maxOff - minOff) / 60);
}

std::string ZoneName(int64_t unixMs) {
    std::time_t tt = static_cast<std::time_t>(FloorDiv(unixMs, 1000));
    std::tm t{};
    std::lock_guard<std::mutex> lock(g_tzMutex);
    tzset();
    localtime_r(&tt, &t);
    // Copied while the lock is held, because tm_zone points to text owned by the C library, which
    // a later tzset may change.
    return t.tm_zone ? std::string(t.tm_zone) : std::string();
}

uint64_t HighResCounter() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Nanoseconds from an arbitrary start, so only differences mean anything; divided by
    // HighResFrequency they give seconds.
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ULL + static_cast<uint64_t>(ts.tv_nsec);
}

uint64_t HighResFrequency() {
    return 1000000000ULL;
}

double ThreadCpuSeconds() {
    timespec ts{};
    // Counts processor time of the calling thread only, so time spent asleep does not add to it.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

Uuid NewUuid() {
    Uuid u{};
    size_t got = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal and return -1;
    // either way the loop asks again for what is left.
    while (got < sizeof u.bytes) {
        ssize_t n = getrandom(u.bytes + got, sizeof u.bytes - got, 0);
        if (n > 0) got += static_cast<size_t>(n);
    }
    // Marks the UUID as version 4 with the standard variant: 0xAB in byte 6 becomes 0x4B, and 0xFF
    // in byte 8 becomes 0xBF. The other bits stay random.
    u.bytes[6] = static_cast<uint8_t>((u.bytes[6] & 0x0F) | 0x40);
    u.bytes[8] = static_cast<uint8_t>((u.bytes[8] & 0x3F) | 0x80);
    return u;
}

std::string UuidToString(const Uuid& u) {
    // 32 hex digits, 4 hyphens and the terminator.
    char buf[37];
    std::snprintf(buf, sizeof buf,
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  u.bytes[0], u.bytes[1], u.bytes[2], u.bytes[3], u.bytes[4], u.bytes[5],
                  u.bytes[6], u.bytes[7], u.bytes[8], u.bytes[9], u.bytes[10], u.bytes[11],
                  u.bytes[12], u.bytes[13], u.bytes[14], u.bytes[15]);
    return buf;
}

}  // namespace plat
