#pragma once
// Tag functions on internal raster files: each call opens the file, walks one layer's tag
// list and reads, writes or copies single tags, then closes it again.
//
// Every call walks its file with that file's own entry width (20 or 12 bytes), decided by the
// count walk of layer 0 (GetNumTag: of its layer). The process-wide switch of
// SetUse32bitsListTag (RDPFormat.h) still records the last decision for callers that read it.
#include <cstdint>

#include "RDPFormat.h"
#include "plat/wintypes.h"

class CMemoryMap;
class CFile;

// Header version when the file has 12 bytes and begins with "RDPR"; else 0.
int GetVersion(const char* path);
// 1 for version 2, the length of the layer-record chain up to version 4; 0 when the file is
// missing, shorter than 40 bytes, not "RDPR", newer than version 4, or its chain is broken.
int GetNumLayer(const char* path);
// Entries of the layer's tag list, pixel data tag included; 0 when unreadable.
int GetNumTag(const char* path, int layer = 0);
// The tag's int32 length field; 0 when absent or when the record runs past the file.
int GetSizeTag(const char* path, int layer, int id);
int GetSizeTag(const char* path, int id);
// Copies min(length, size) bytes of the record from its length field on; nonzero when read.
int GetTag(const char* path, int layer, int id, int size, void* buffer);
int GetTag(const char* path, int id, int size, void* buffer);
// The same on a mapped file; 1 only when exactly min(length, size) bytes were copied.
int GetTag(CMemoryMap& file, int layer, int id, int size, void* buffer);
// Data offset of the first entry of id in the layer's list; 0 when absent.
int64_t GetTagOffset(CFile& file, int layer, int id);
// Id of the entry that follows the first entry of id; 0 when none.
int GetNextTag(const char* path, int layer, int id);
int GetNextTag(const char* path, int id);
// Id of the first entry behind the first entry of id whose id is at least 5 and whose copy
// flag is nonzero; 0 when none.
int GetNextNoReservedTag(const char* path, int layer, int id);
int64_t GetNextNoReservedTag(const char* path, int id);
// Overwrites a present record in place (it keeps its length; a shorter data is padded with
// zeros) or appends entry and record at the end of the file. 1 when written.
int SetTag(const char* path, int layer, int id, int size, const void* data);
int SetTag(const char* path, int id, int size, const void* data);
// Copies every copyable tag (or the listed ones) of the source layer into the destination
// layer; the number copied.
int CopyTag(const char* destination, int destinationLayer, const char* source, int sourceLayer);
int CopyTag(const char* destination, int destinationLayer, const char* source, int sourceLayer,
            const int* ids, int count);
int CopyTag(const char* destination, const char* source);
int CopyTag(const char* destination, const char* source, const int* ids, int count);
// Size of an open file; -1 on error.
int64_t GetFileSize(CFile& file);
// New position after a seek by method (0 begin, 1 current, 2 end); -1 on error.
int64_t SetFilePointer(CFile& file, int64_t distance, DWORD method);
