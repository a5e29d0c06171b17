#pragma once
// Ids of the relief tool's strings, commands and pictures.
namespace reliefgl {

enum : unsigned {
    kStrTitle = 2755,     // " 3D Viewer": the frame's title
    kStrLanguage = 2759,  // "Eng" / "Rus": language folder of the help topics
    kStrToolName = 2761,  // "3D Viewer"
    kStrToolText = 2764,  // "3D Viewer"
    kStrWidth = 2797,
    kStrHeight = 2798,
};

enum : unsigned {
    kCmdOpen = 2765,
    kCmdZoomIn = 2748,
    kCmdZoomOut = 2747,
    kCmdPointer = 2749,
    kCmdPalette = 2750,
    kCmdTools = 2751,
    kCmdHelp = 2752,
    kCmdExit = 57665,
};

enum : unsigned {
    kIconTool = 2757,
    kIconTool256 = 2758,
    kIconRed = 2760,
    kIconGreen = 2756,
    kIconBlue = 2754,
    kIconTexture = 2763,
};

}  // namespace reliefgl
