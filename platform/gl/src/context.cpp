// The OpenGL context over Qt: a QOpenGLContext on an off-screen surface with a frame buffer
// object of the window's size.
#include "plat/gl/context.h"

#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QSurfaceFormat>

#include <algorithm>

#include "internal.h"
#include "plat/ui/app.h"

namespace plat::gl {

// Holds a Qt OpenGL context, the off-screen surface it is made current on, the framebuffer that
// drawing goes to, and a CPU copy of the last picture. Create sets up the first two and asks
// SetFrameSize for a 1 x 1 frame, which later calls replace when the size changes. Present copies
// the framebuffer into the CPU picture and paints that into the window's surface; LastFrame reads
// only the copy, so it needs no current context.
struct Context::Impl {
    std::unique_ptr<QOpenGLContext> context;
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLFramebufferObject> frame;
    QImage last;
};

Context::Context() : d_(std::make_unique<Impl>()) {}

Context::~Context() {
    // The framebuffer's GL objects can be deleted only while their context is current, so the
    // frame goes before the context.
    if (d_->context && d_->surface && d_->context->makeCurrent(d_->surface.get())) {
        d_->frame.reset();
        d_->context->doneCurrent();
    }
    d_->frame.release();  // no context left to free it with: leave it to the driver
    d_->context.reset();
    d_->surface.reset();
}

bool Context::Create() {
    if (Valid()) return true;
    if (!plat::ui::EnsureApplication()) return false;
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(24);
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(format);
    if (!context->create()) return false;
    auto surface = std::make_unique<QOffscreenSurface>();
    // The surface must match the format the context really got, which may differ from the one
    // requested.
    surface->setFormat(context->format());
    surface->create();
    if (!surface->isValid() || !context->makeCurrent(surface.get())) return false;
    // Stored only once the context is current on the surface, so an earlier failure leaves Valid()
    // false and Create can be retried.
    d_->context = std::move(context);
    d_->surface = std::move(surface);
    return SetFrameSize(1, 1);
}

bool Context::Valid() const {
    return d_->context && d_->surface;
}

bool Context::MakeCurrent() {
    if (!Valid() || !d_->context->makeCurrent(d_->surface.get())) return false;
    // Without this bind, drawing and glReadPixels could use another framebuffer than the frame.
    if (d_->frame) d_->frame->bind();
    return true;
}

bool Context::SetFrameSize(int width, int height) {
    if (!Valid() || !d_->context->makeCurrent(d_->surface.get())) return false;
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (!d_->frame || d_->frame->width() != width || d_->frame->height() != height) {
        // The old frame goes first; if the new one fails, none is left and Present answers false
        // until a resize succeeds.
        d_->frame.reset();
        // Depth testing needs this attachment; by default the object has colour only.
        auto frame = std::make_unique<QOpenGLFramebufferObject>(
            width, height, QOpenGLFramebufferObject::CombinedDepthStencil);
        if (!frame->isValid()) return false;
        d_->frame = std::move(frame);
    }
    return d_->frame->bind();
}

int Context::FrameWidth() const {
    return d_->frame ? d_->frame->width() : 0;
}
int Context::FrameHeight() const {
    return d_->frame ? d_->frame->height() : 0;
}

bool Context::Present(CWnd* window) {
    if (!MakeCurrent() || !d_->frame) return false;
    // Read the pixels directly: the frame's alpha (the clear colour's, often 0) is no
    // coverage and must not darken the picture.
    QOpenGLFunctions* gl = d_->context->functions();
    gl->glFinish();
    const int w = d_->frame->width(), h = d_->frame->height();
    std::vector<unsigned char> rgba(size_t(w) * size_t(h) * 4);
    // Rows must be packed tightly to fit the buffer: with an alignment of 8, a 3-pixel row of 12
    // bytes would take 16.
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl->glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    QImage image(w, h, QImage::Format_RGB32);
    // Flips the picture: with h = 6, image row 0 comes from GL row 5.
    for (int y = 0; y < h; ++y) {
        const unsigned char* src =
            rgba.data() + size_t(h - 1 - y) * size_t(w) * 4;  // bottom row first
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) row[x] = qRgb(src[4 * x], src[4 * x + 1], src[4 * x + 2]);
    }
    d_->last = std::move(image);
    if (!window || !window->GetWidget()) return true;
    auto& st = plat::ui::WindowState::get(window);
    // At least 1 x 1, because QPainter cannot paint on an empty image.
    const QSize size = window->GetWidget()->size().expandedTo(QSize(1, 1));
    if (st.surface.size() != size) st.surface = QImage(size, QImage::Format_RGB32);
    QPainter painter(&st.surface);
    painter.drawImage(0, 0, d_->last);
    return true;
}

std::vector<std::uint32_t> Context::LastFrame(int& width, int& height) const {
    width = d_->last.width();
    height = d_->last.height();
    std::vector<std::uint32_t> out;
    out.reserve(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(d_->last.constScanLine(y));
        // Swaps red and blue and drops alpha: QRgb 0xFFFF0000 (red) becomes 0x000000FF.
        for (int x = 0; x < width; ++x)
            out.push_back(std::uint32_t(qRed(row[x])) | std::uint32_t(qGreen(row[x])) << 8 |
                          std::uint32_t(qBlue(row[x])) << 16);
    }
    return out;
}

}  // namespace plat::gl
