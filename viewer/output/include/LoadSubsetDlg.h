#pragma once
// CLoadSubsetDlg: the modeless "Load" window of one image window. It opens a region of the
// active view in new viewer frames, read again from the channels' files at a chosen sampling
// step: one viewer per chosen channel ("Channels (separated)") or one true-colour viewer of
// three channels ("RGB"). The region is the selection frame ("Subset" on) or the whole image;
// X, Y, Width and Height are in file pixels and move the selection frame as they are typed,
// and the frame's moves (message 1524, lParam 4) come back into them. The size of the display
// data the new viewers need is shown in kilobytes.
//
// Each showing reads the active view again (so does Apply when the view read before is no
// longer the active one, and then loads nothing); hiding writes the mode, the channel choice and
// the three colour positions under AppRegKey + "\Viewer\LoadSubset". Close tells the parent
// (1525, wParam 9). A region view takes the band of its own channel's creation options unless
// the channel view answers view procedure code 23 with another.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SubsetDlgBase.h"
#include "SubsetRegion.h"
#include "plat/ui/controls.h"

class CLoadSubsetDlg : public CSubsetDlgBase {
public:
    enum {
        IDD = 1823,
        IDC_CHANNELS = 2128,
        IDC_RGB = 2129,
        IDC_RED = 2130,
        IDC_GREEN = 2131,
        IDC_BLUE = 2132,
        IDC_SUBSET = 2133,
        IDC_X = 2134,
        IDC_Y = 2135,
        IDC_WIDTH = 2136,
        IDC_HEIGHT = 2137,
        IDC_SAMPLING = 2138,
        IDC_SIZE = 2139,
        IDC_LIST = 2140,
        IDC_ALL = 2141,
        IDC_SPIN_FIRST = 2190,  // five spins, X .. Sampling
    };
    static constexpr UINT kClosedMessage = 1525;
    static constexpr WPARAM kClosedCode = 9;

    CLoadSubsetDlg(CViewRect* window, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    static std::string SettingsKey();
    uint32_t Choice() const { return m_choice; }
    const std::vector<subset::ListedChannel>& Channels() const { return m_channels; }

private:
    void ReadView(CViewVirtual* view) override;
    void WriteSettings();
    void ShowFileRegion(const subset::FileRegion& region, const subset::FieldRanges& ranges, bool sampling);
    void ShowFrameRegion(const RECT* frame, bool sampling) override;
    void FrameGrid(int& step, int& x0, int& y0) const override;
    void ApplyMode(bool rgb);
    void RedrawList();
    void ShowEstimate() override;
    RECT Region() const;
    CViewVirtual* ChannelView(int listed) const;
    CreateViewStruct RegionOptionsOf(CViewVirtual* channel, int listed, const RECT& r) const;
    void LoadColour(const RECT& r);
    void LoadChannels(const RECT& r);
    void TellCreationError();

    int m_step = 1, m_x0 = 0, m_y0 = 0, m_width = 0, m_height = 0;
    std::vector<subset::ListedChannel> m_channels;
    std::vector<int> m_viewChannel;  // per listed channel: the view's channel index
    std::vector<std::string> m_files;
    uint32_t m_choice = 0;
    CListBox m_list;
    CComboBox m_colour[3];
};

const DlgTemplate* LoadSubsetTemplate(int language = 0);
