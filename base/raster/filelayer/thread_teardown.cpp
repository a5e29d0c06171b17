// Registers the raster code's teardown with the thread list when the library loads: an ending
// worker closes the file managers it left open; TerminateAllThreads releases the read-ahead
// caches and then every memory mapping.
#include "FileMgrBase.h"
#include "MemoryMap.h"
#include "ReadCache.h"
#include "ThreadList.h"

namespace {

void CloseWorkerFileManagers() {
    CloseThreadFileManagers(FileMgrThreadId());
}

void ReleaseRasterCaches() {
    DestroyAllCache();
    DeleteAllMapping();
}

const bool g_registered =
    (RegisterThreadTeardown(&CloseWorkerFileManagers, &ReleaseRasterCaches), true);

}  // namespace
