#pragma once
// The options sheet: "General" (working folders and the help file, each with its browse
// button, viewer flags, statistics, log file, the current projection with its choice, durable
// outputs), "Geo data" (the folder of binary files, with its browse button) and "Programming"
// (core count 1..64 and instruction set of the geocoding processor and of the mean and median
// speckle filters),
// and the program's look ("Styles"). Values live in the per-user settings store under
// "SOFTWARE\Quorvane Darur". Apply saves the pages that were shown; a failed write is
// reported. The instruction choice is stored as a code that does not depend on the language.
// Durable outputs ("General\DurableOutputs", a DWORD 0 or 1) take effect in this process at
// Apply (plat::SetDurableOutputs) and in the others as they start.
#include <string>

#include "GeoReferenceData.h"
#include "plat/ui/dialog.h"

// Control ids.
enum : int {
    kOptTempDir = 2919,
    kOptBrowseTemp = 2920,
    kOptHelpFile = 2921,
    kOptBrowseHelp = 2922,
    kOptWorkDir = 2923,
    kOptBrowseWork = 2924,
    kOptNoFirstLevel = 2925,
    kOptScrollWORead = 2926,
    kOptBackgroundCheck = 2927,
    kOptBackgroundEdit = 2928,
    kOptShowPixel = 2929,
    kOptPercentCheck = 2930,
    kOptPercentEdit = 2932,
    kOptProjection = 2933,        // the current projection's name, read-only
    kOptChooseProjection = 2934,
    kOptShapefilesDir = 2935,
    kOptBrowseShapefiles = 2936,
    kOptCreateLog = 3006,
    kOptDurableOutputs = 3015,
    kOptLogFile = 3009,
    kOptStyles = 2949,
    kOptBinaryDir = 2968,
    kOptBrowseBinary = 2969,
    kOptCoreFirst = 2990,   // + 0, 1, 2: geocoding, mean filter, median filter
    kOptInstrFirst = 2994,  // + 0, 1, 2
};

class CPage1 : public CPropertyPage {
public:
    CPage1();
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    // The browse buttons put a chosen folder or help file beside them; the projection button
    // runs the projection choice on the page's coordinate system.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool SaveSettings();

private:
    void showProjection();
    DlgTemplate m_tmpl;
    CGeoReferenceData m_geo;  // the current projection, under "Viewer\Projection"
};

class CPage2 : public CPropertyPage {
public:
    CPage2();
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    // The browse button puts a chosen folder into the field beside it.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool SaveSettings();

private:
    DlgTemplate m_tmpl;
};

class CPage3 : public CPropertyPage {
public:
    CPage3();
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    // False with the message when a core number lies outside 1..64, or a write failed.
    bool SaveSettings();

private:
    DlgTemplate m_tmpl;
};

class TuningPropSheet : public CPropertySheet {
public:
    explicit TuningPropSheet(CWnd* parent);
    ~TuningPropSheet() override;  // lets go of the pages before they go
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    int StyleId() const { return m_style; }
    // Applies a style id (2951..2961) to the program and stores it.
    bool ApplyStyle(int id);

    CPage1 m_page1;
    CPage2 m_page2;
    CPage3 m_page3;

private:
    int m_style = 2961;
};

// The look of the layer a style id gives.
int StyleLookIndex(int styleId);
