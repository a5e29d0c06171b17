#pragma once
// plat::gl::Context: an OpenGL compatibility context (fixed-function OpenGL 1.1 and GLU work
// on it) that renders into an off-screen frame of the window's client size. The owner makes
// it current, sizes the frame, draws with plain GL calls and presents the frame into the
// window's client area from its WM_PAINT handler. Mesa's software renderer serves where no
// GPU is; Create fails where there is no OpenGL at all (no display connection or no driver),
// and every later call then does nothing and answers false.
//
// UI thread only. The context stays current on that thread between calls, so display lists
// can be compiled outside a paint.
#include <cstdint>
#include <memory>
#include <vector>

class CWnd;

namespace plat::gl {

class Context {
public:
    Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    ~Context();

    bool Create();
    bool Valid() const;
    bool MakeCurrent();
    // The frame's size in pixels; at least 1 x 1. Makes the context current.
    bool SetFrameSize(int width, int height);
    int FrameWidth() const;
    int FrameHeight() const;
    // Waits for the drawing, keeps the frame and draws it into the window's paint surface.
    bool Present(CWnd* window);
    // The last presented frame, top row first, one 0x00BBGGRR word per pixel.
    std::vector<std::uint32_t> LastFrame(int& width, int& height) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace plat::gl
