#pragma once
// What the start-up test plug-ins record of the calls of their command function.
#include <cstdint>
#include <string>

struct TestPluginInfoCall {
    int subFormat = -1;
    std::string path;
    bool pathNull = true;
    int command = -1;
    void* data = nullptr;
    int64_t param = 0;
    void* extra = reinterpret_cast<void*>(1);
    int flag = -1;
    int queries = 0;  // command 0 calls
};

// Exported by every test plug-in.
using TestPluginLastCallProc = const TestPluginInfoCall* (*)();
