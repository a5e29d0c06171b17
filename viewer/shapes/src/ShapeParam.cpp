/*
 * Gives a shape record value semantics although its three geometry descriptors sit behind unique
 * pointers. Copying clones the descriptors, so a copy shares no geometry with its source, and the
 * Get and Set overloads pass one descriptor kind out or in by value. They neither check nor change
 * the type field, so callers must keep type and geometry in step.
 */
#include "ShapeParam.h"

namespace {
template <typename T>
std::unique_ptr<T> copyOf(const std::unique_ptr<T>& p) {
    return p ? std::make_unique<T>(*p) : nullptr;
}
}  // namespace

ShapeParam::ShapeParam() = default;

ShapeParam::ShapeParam(TypeShape t, Units u) : type(t), units(u) {}

ShapeParam::ShapeParam(const ShapeParam& o)
    : type(o.type), deleted(o.deleted), reserved(o.reserved), filled(o.filled),
      fillColour(o.fillColour), created(o.created), name(o.name), comment(o.comment),
      attributes(o.attributes), units(o.units), curve(copyOf(o.curve)),
      ellipse(copyOf(o.ellipse)), rect(copyOf(o.rect)) {}

ShapeParam& ShapeParam::operator=(const ShapeParam& o) {
    if (this == &o) return *this;
    // The clones are made before a field of this object changes, so a failed allocation there
    // leaves it as it was; the moves below just take over the finished pointers.
    ShapeParam copy(o);
    type = copy.type;
    deleted = copy.deleted;
    reserved = copy.reserved;
    filled = copy.filled;
    fillColour = copy.fillColour;
    created = copy.created;
    name = copy.name;
    comment = copy.comment;
    attributes = std::move(copy.attributes);
    units = copy.units;
    curve = std::move(copy.curve);
    ellipse = std::move(copy.ellipse);
    rect = std::move(copy.rect);
    return *this;
}

ShapeParam::~ShapeParam() = default;

int ShapeParam::GetParameters(CurveLineDescrit* out) const {
    // Returns 0 and leaves out untouched when this kind of geometry is absent.
    if (!curve || !out) return 0;
    *out = *curve;
    return 1;
}

int ShapeParam::GetParameters(ElepticDescript* out) const {
    if (!ellipse || !out) return 0;
    *out = *ellipse;
    return 1;
}

int ShapeParam::GetParameters(RectDescript* out) const {
    if (!rect || !out) return 0;
    *out = *rect;
    return 1;
}

void ShapeParam::SetParameters(const CurveLineDescrit* in) {
    if (!in) return;
    // Allocated on first use, then overwritten in place by later calls.
    if (!curve) curve = std::make_unique<CurveLineDescrit>();
    *curve = *in;
}

void ShapeParam::SetParameters(const ElepticDescript* in) {
    if (!in) return;
    if (!ellipse) ellipse = std::make_unique<ElepticDescript>();
    *ellipse = *in;
}

void ShapeParam::SetParameters(const RectDescript* in) {
    if (!in) return;
    if (!rect) rect = std::make_unique<RectDescript>();
    *rect = *in;
}
