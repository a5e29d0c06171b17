#pragma once
// The about box (modal: the program's name, version and build, a Close button) and the
// input-data window (modeless: a read-only text of the process's input-data list, built when
// the window is made; its Close button only hides it).
#include <string>
#include <vector>

#include "plat/ui/dialog.h"

constexpr int kAboutText = 2900;
constexpr int kAboutPicture = 2999;
constexpr int kInputDataText = 33311;

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    BOOL OnInitDialog() override;
    static std::string AboutText();

private:
    DlgTemplate m_tmpl;
};

// The texts the input-data window shows.
std::vector<std::string>& InputDataList();

class ConInDlg : public CDialog {
public:
    ConInDlg();
    BOOL OnInitDialog() override;
    void OnCancel() override;  // hides the window

private:
    DlgTemplate m_tmpl;
};
