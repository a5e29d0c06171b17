#pragma once
// The parameter dialog of the raw format, shown for format command 11: 1 after Open (the
// view record of the request filled), 0 after Cancel.
struct OpenViewRequest;

namespace transvertex {

int iRunBinaryDialog(const char* path, OpenViewRequest& request, void* parent);

}  // namespace transvertex
