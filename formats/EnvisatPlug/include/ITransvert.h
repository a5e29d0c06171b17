#pragma once
// The interface through which a format fills the import property dialog of the conversion
// tools (format command 16): the dialog's parameters page, a new tab, a row of its
// information list (a null value makes the row a heading). The dialog owns every page it is
// given and destroys the pages with itself.
class CDialog;
class CWnd;

class ITransvert {
public:
    virtual CWnd* GetParamPage() = 0;
    virtual void InsertPage(const char* caption, CDialog* page) = 0;
    virtual void AddInfoRow(const char* name, const char* value) = 0;

protected:
    ~ITransvert() = default;
};
