#pragma once
// The pages of CTransvertExDlg: Main (the subset page of the properties dialog with a fixed
// image size), Format table, Format XML and Output.
#include <memory>
#include <vector>

#include "ImportPropertyDlg.h"
#include "TablePages.h"
#include "TransvertExDlg.h"

// The subset control: the frame control over the product's quick-look.
class CSubsetCtrl : public CTransvertFrame {
public:
    void SetPreview(std::shared_ptr<const CTransvertExDlg::PreviewImage> preview);
    const CTransvertExDlg::PreviewImage* Preview() const { return m_preview.get(); }

private:
    std::shared_ptr<const CTransvertExDlg::PreviewImage> m_preview;
};

class CPageMainDlg : public CParamDlg {
public:
    enum : int {
        kSatelliteUp = 1651,
        kAntennaLeft = 1652,
        kAntennaRight = 1653,
        kSatelliteDown = 1654,
        kFlight = 1655,
        kLook = 1656,
        kPicture = 1658,
    };
    CPageMainDlg(const CTransvertExDlg::Data& data, CWnd* parent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // The two orientation flags (both set at first), read when the window is made.
    void SetOrientation(bool flag1, bool flag2) {
        m_flag1 = flag1;
        m_flag2 = flag2;
    }
    CSubsetCtrl& Subset() { return *m_subsetCtrl; }
    // The pictogram of id as drawn for this page; null before the window is made.
    const CBitmap* Pictogram(unsigned id) const;

private:
    void ShowPictograms();
    bool m_flag1 = true, m_flag2 = true;
    CSubsetCtrl* m_subsetCtrl;
    std::shared_ptr<CBitmap> m_picture;
    CBitmap m_drawnPicture;
    CBitmap m_pictograms[8];
    CStatic m_statics[7];
    struct FixedSize final : IImageSize {
        int width = 0, height = 0;
        void GetImageSize(const char*, int size[2]) override {
            size[0] = width;
            size[1] = height;
        }
    };
    std::unique_ptr<FixedSize> m_fixed;
    std::string m_name;
    bool m_subsetAllowed;
};

class CPageTableDlg : public CDialog {
public:
    enum : int { kList = 1657 };
    CPageTableDlg(std::vector<std::pair<std::string, std::string>> rows, CWnd* parent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Rows on their records' colours; a right click does nothing.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    CGridEdit& List() { return m_list; }

private:
    std::vector<std::pair<std::string, std::string>> m_rows;
    CGridEdit m_list;
};

class CPageXmlDlg : public CDialog {
public:
    enum : int { kTree = 1663 };
    CPageXmlDlg(const BXMLElement* root, CWnd* parent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    CTreeCtrl& Tree() { return m_tree; }

private:
    const BXMLElement* m_root;
    CTreeCtrl m_tree;
};

class CPageOutDlg : public CDialog {
public:
    enum : int { kList = 1664 };
    CPageOutDlg(std::vector<std::shared_ptr<ITransvertExOutput>> outputs, CWnd* parent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    // The ticked outputs from the check boxes, in list order.
    void Collect();
    CListCtrl& List() { return m_list; }
    // Rebuilt from the check boxes when the page's window goes.
    const std::vector<std::shared_ptr<ITransvertExOutput>>& Ticked() const { return m_ticked; }

private:
    std::vector<std::shared_ptr<ITransvertExOutput>> m_outputs, m_ticked;
    CListCtrl m_list;
};
