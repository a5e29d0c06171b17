#pragma once
// The factories of the two-image views (anaglyph, stereo, blend, swipe), each over two views
// or over files. They are exported for tool modules; the viewer itself does not call them.
//
// Over views: the views belong to the composite when the call succeeds and stay the caller's
// when it fails (null). Over files: the components are made in argument order; on any failure
// the composite and every component made are destroyed and null is returned. A blend or swipe
// side whose green path is non-empty is a true-colour view of its three paths, otherwise a
// single view of its first path. Null paths count as empty.
#include "CreateViewStruct.h"

class CViewVirtual;

CViewVirtual* CreateAnagliphView(CViewVirtual* left, CViewVirtual* right);
CViewVirtual* CreateAnagliphView(const char* left, const char* right, CreateViewStruct* leftOptions,
                                 CreateViewStruct* rightOptions);

CViewVirtual* CreateStereoView(CViewVirtual* left, CViewVirtual* right);
CViewVirtual* CreateStereoView(const char* left, const char* right, CreateViewStruct* leftOptions,
                               CreateViewStruct* rightOptions);

CViewVirtual* CreateBlendView(CViewVirtual* first, CViewVirtual* second);
CViewVirtual* CreateBlendView(const char* first, const char* firstGreen, const char* firstBlue,
                              const char* second, const char* secondGreen, const char* secondBlue,
                              CreateViewStruct* firstRed, CreateViewStruct* firstGreenOptions,
                              CreateViewStruct* firstBlueOptions, CreateViewStruct* secondRed,
                              CreateViewStruct* secondGreenOptions, CreateViewStruct* secondBlueOptions);

CViewVirtual* CreateSwipeView(CViewVirtual* first, CViewVirtual* second);
CViewVirtual* CreateSwipeView(const char* first, const char* firstGreen, const char* firstBlue,
                              const char* second, const char* secondGreen, const char* secondBlue,
                              CreateViewStruct* firstRed, CreateViewStruct* firstGreenOptions,
                              CreateViewStruct* firstBlueOptions, CreateViewStruct* secondRed,
                              CreateViewStruct* secondGreenOptions, CreateViewStruct* secondBlueOptions);
