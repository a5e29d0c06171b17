// Two-image view factories over views and over files.
#include "CompositeFactories.h"

#include "ViewBlend.h"
#include "ViewStereoPair.h"
#include "ViewSwipe.h"
#include "ViewerEntry.h"

namespace {

// Works over views the caller already holds: when Create() fails, this function deletes the new
// composite but not first and second.
template <class Composite>
CViewVirtual* OverViews(CViewVirtual* first, CViewVirtual* second) {
    auto* composite = new Composite();
    if (!composite->Create(first, second)) {
        delete composite;
        return nullptr;
    }
    return composite;
}

// Joins two views made for this composite. When a side is null or Create() fails, all three
// objects are deleted, so a file factory gives back either a whole composite or null.
template <class Composite>
CViewVirtual* Combine(Composite* composite, CViewVirtual* first, CViewVirtual* second) {
    if (first && second && composite->Create(first, second)) return composite;
    // The composite goes first, while both views still exist; deleting a null side does nothing in
    // C++.
    delete composite;
    delete first;
    delete second;
    return nullptr;
}

// A null pointer and an empty string both count as no path.
bool Filled(const char* path) { return path && *path; }

// One side of a blend or swipe: a true-colour view when the green path is given.
CViewVirtual* Side(const char* red, const char* green, const char* blue, CreateViewStruct* redOptions,
                   CreateViewStruct* greenOptions, CreateViewStruct* blueOptions) {
    // Green alone decides for true colour. A missing blue is passed as an empty string, so red
    // "r.tif" and green "g.tif" without blue still go to CreateTrueColorView().
    if (Filled(green)) return CreateTrueColorView(red, green, Filled(blue) ? blue : "", redOptions, greenOptions, blueOptions);
    // Without green a blue path is ignored; without red as well the side is null, which makes
    // Combine() drop the whole composite.
    return Filled(red) ? CreateView(red, redOptions) : nullptr;
}

// A missing path gives a null side. The other side is opened all the same, and Combine() then
// deletes it.
template <class Composite>
CViewVirtual* PairOverFiles(const char* left, const char* right, CreateViewStruct* leftOptions,
                            CreateViewStruct* rightOptions) {
    auto* composite = new Composite();
    CViewVirtual* first = Filled(left) ? CreateView(left, leftOptions) : nullptr;
    CViewVirtual* second = Filled(right) ? CreateView(right, rightOptions) : nullptr;
    return Combine(composite, first, second);
}

// Each side picks its kind on its own, so a true-colour first view may be paired with a
// single-file second. The o1 options go with the first side, the o2 options with the second.
template <class Composite>
CViewVirtual* SidesOverFiles(const char* first, const char* firstGreen, const char* firstBlue, const char* second,
                             const char* secondGreen, const char* secondBlue, CreateViewStruct* o1r,
                             CreateViewStruct* o1g, CreateViewStruct* o1b, CreateViewStruct* o2r,
                             CreateViewStruct* o2g, CreateViewStruct* o2b) {
    auto* composite = new Composite();
    CViewVirtual* a = Side(first, firstGreen, firstBlue, o1r, o1g, o1b);
    CViewVirtual* b = Side(second, secondGreen, secondBlue, o2r, o2g, o2b);
    return Combine(composite, a, b);
}

}  // namespace

// On failure the overload over views does not delete them, while the one over files deletes the
// views it made. The stereo, blend and swipe pairs below follow the same split.
CViewVirtual* CreateAnagliphView(CViewVirtual* left, CViewVirtual* right) { return OverViews<CViewAnagliph>(left, right); }
CViewVirtual* CreateAnagliphView(const char* left, const char* right, CreateViewStruct* leftOptions,
                                 CreateViewStruct* rightOptions) {
    return PairOverFiles<CViewAnagliph>(left, right, leftOptions, rightOptions);
}

CViewVirtual* CreateStereoView(CViewVirtual* left, CViewVirtual* right) { return OverViews<CViewStereo>(left, right); }
CViewVirtual* CreateStereoView(const char* left, const char* right, CreateViewStruct* leftOptions,
                               CreateViewStruct* rightOptions) {
    return PairOverFiles<CViewStereo>(left, right, leftOptions, rightOptions);
}

CViewVirtual* CreateBlendView(CViewVirtual* first, CViewVirtual* second) { return OverViews<CViewBlend>(first, second); }
CViewVirtual* CreateBlendView(const char* first, const char* firstGreen, const char* firstBlue, const char* second,
                              const char* secondGreen, const char* secondBlue, CreateViewStruct* o1r,
                              CreateViewStruct* o1g, CreateViewStruct* o1b, CreateViewStruct* o2r,
                              CreateViewStruct* o2g, CreateViewStruct* o2b) {
    return SidesOverFiles<CViewBlend>(first, firstGreen, firstBlue, second, secondGreen, secondBlue, o1r, o1g, o1b,
                                      o2r, o2g, o2b);
}

CViewVirtual* CreateSwipeView(CViewVirtual* first, CViewVirtual* second) { return OverViews<CViewSwipe>(first, second); }
CViewVirtual* CreateSwipeView(const char* first, const char* firstGreen, const char* firstBlue, const char* second,
                              const char* secondGreen, const char* secondBlue, CreateViewStruct* o1r,
                              CreateViewStruct* o1g, CreateViewStruct* o1b, CreateViewStruct* o2r,
                              CreateViewStruct* o2g, CreateViewStruct* o2b) {
    return SidesOverFiles<CViewSwipe>(first, firstGreen, firstBlue, second, secondGreen, secondBlue, o1r, o1g, o1b,
                                      o2r, o2g, o2b);
}
