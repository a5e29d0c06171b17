#pragma once
// g_iSetTagXML: attaches an XML product annotation to an internal raster file. The whole file
// text is always stored under the given tag (int32 length, int32 1, int32 0, the bytes); with
// derive 1 a TerraSAR-X level-1 georeference annotation ("level1Product") also gives the
// geometry tags of the sensor model: 302 corners, 303 frame size, 305 common parameters,
// 308 transform and 309 geocoding record, as far as the document allows.
//
// Result 1: the XML file cannot be opened; 2: it is empty; 3: no memory for its text (nothing
// written in these three cases); 0: the text tag was written. A document that is not a
// complete annotation stops at its first missing or unreadable element; the tags written so
// far stay.
constexpr int kTagTerraSarMainXml = 1000000;
constexpr int kTagTerraSarGeorefXml = 1000001;

int g_iSetTagXML(const char* xmlPath, const char* rasterPath, int tagId, int derive);
