#pragma once
// The pages of CTransvertExDlg: Main (the subset page of the properties dialog with a fixed
// image size), Format table, Format XML and Output.
#include <memory>
#include <vector>

#include "ImportPropertyDlg.h"
#include "TablePages.h"
#include "TransvertExDlg.h"

class CPageMainDlg : public CParamDlg {
public:
    CPageMainDlg(const CTransvertExDlg::Data& data, CWnd* parent);
    BOOL OnInitDialog() override;

private:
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
