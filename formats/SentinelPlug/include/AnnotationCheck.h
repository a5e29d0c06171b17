#pragma once
// Checks of a measurement's annotation before its values go into a conversion. Each check
// answers the first fault it finds, naming the element by its path and quoting its text.
//
// CheckConversionValues: the numbers the georeference tags and the time and range geometry
// take are finite, and the sampling rate, azimuth time interval, slant-range time, radar
// frequency, orbit state vectors and grid coordinates lie within what a Sentinel-1 product
// can hold; the start time and the orbit times are calendar dates. An element that is
// absent, or whose text is no number, keeps its preset as before: only a damaged value
// present in the text is a fault.
// CheckBurstList: the burst list of a swath fits its image, as merging the bursts needs:
// a positive linesPerBurst, a burst count equal to the bursts listed, bursts x lines equal to
// numberOfLines, one first and last valid sample per line of every burst, each -1 (an invalid
// line) or within the width, burst times that are calendar dates and a burst spacing of 1 to linesPerBurst lines.
// CheckDerampValues: the further terms of deramping (steering rate, Doppler-centroid and
// FM-rate estimates, samplesPerBurst) are finite and fit the image.
#include <optional>
#include <string>

namespace sentinel {

struct ManifestFileEntry;

struct AnnotationFault {
    std::string element;  // path below the document root, e.g. "product.swathTiming.linesPerBurst"
    std::string value;    // the element's text, or what does not fit, shortened
    // "element = 'value'"
    std::string Describe() const;
};

std::optional<AnnotationFault> CheckConversionValues(const ManifestFileEntry& e);
std::optional<AnnotationFault> CheckBurstList(const ManifestFileEntry& e);
std::optional<AnnotationFault> CheckDerampValues(const ManifestFileEntry& e);

// "YYYY-MM-DDThh:mm:ss" with an optional fraction and zone: a real day of a year from 1900
// on, hours below 24, minutes below 60, seconds below 61.
bool IsCalendarDate(const std::string& text);

}  // namespace sentinel
