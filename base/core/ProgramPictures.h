#pragma once
// The program's own pictures: SVG drawings compiled in from core/icons, one per tool, group,
// the viewer, exit and the About box, named by their file names ("calculator", "group-main").
// ProgramPicture draws one as an icon of the panel's size (32 pixels), in colour or with the
// grey resting face; the handle lives as long as the process. Null for an unknown name.
#include <string>
#include <vector>

struct HICON__;
using HICON = HICON__*;  // as the windowing layer declares it

inline constexpr int kProgramPictureSize = 32;

HICON ProgramPicture(const std::string& name, bool grey = false, int size = kProgramPictureSize);
// Every name, sorted.
const std::vector<std::string>& ProgramPictureNames();
