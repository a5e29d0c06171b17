#pragma once
// Wall-clock time, time zones, high-resolution counters and UUIDs.
#include <cstdint>
#include <string>

namespace plat {

// Broken-down calendar time, as the system's SYSTEMTIME holds it.
struct SystemTime {
    int year = 1970;
    int month = 1;      // 1..12
    int dayOfWeek = 4;  // 0 = Sunday
    int day = 1;        // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Milliseconds since 1970-01-01 00:00:00 UTC.
int64_t UnixTimeMs();

SystemTime UtcNow();
SystemTime LocalNow();

// Conversions between a UTC instant and broken-down time (no zone involved).
SystemTime FromUnixMs(int64_t ms);
int64_t ToUnixMs(const SystemTime& utc);

// Broken-down local time of an instant, and the instant of a local time, in the process's
// zone (TZ); daylight saving is applied as the zone rules give it at that instant.
SystemTime UtcToLocal(const SystemTime& utc);
SystemTime LocalToUtc(const SystemTime& local);

// Bias in minutes as the system reports it: UTC = local time + bias (so UTC+3 is -180).
// The bias in force at the given instant, daylight saving included.
int LocalBiasMinutes(int64_t unixMs);
// Bias of standard (winter) time of the zone, and the extra bias of daylight time (0 or -60 ...).
int StandardBiasMinutes();
int DaylightBiasMinutes();
// Zone abbreviation in force at the instant ("MSK", "CET", "UTC").
std::string ZoneName(int64_t unixMs);

// Monotonic high-resolution counter and its frequency in ticks per second.
uint64_t HighResCounter();
uint64_t HighResFrequency();
// Processor time the calling thread has used, in seconds: a time limit on it is the same
// amount of work however busy the machine is.
double ThreadCpuSeconds();

// A random (version 4) UUID: 16 bytes, and its text form in lower case
// "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".
struct Uuid {
    uint8_t bytes[16];
};
Uuid NewUuid();
std::string UuidToString(const Uuid& u);

}  // namespace plat
