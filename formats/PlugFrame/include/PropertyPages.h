#pragma once
// The two interfaces between the import properties dialog of the conversion tools and a format
// plug-in. Command 17 asks the format for its size provider (IImageSize, stored through the data
// pointer; left null, no dialog is shown). Command 16 hands the format an ITransvert, valid only
// during that call, through which it adds its own pages and rows of header information.
//
// Pages: a page given to InsertPage is a created child window; the dialog re-parents it, shows
// it when its tab is chosen and deletes it with itself, so a format keeps what must outlive the
// dialog (its choices) outside its pages. The parameters page stays the dialog's.
class CDialog;
class CWnd;

// The size provider of a format: width into size[0], height into size[1].
class IImageSize {
public:
    virtual void GetImageSize(const char* path, int size[2]) = 0;

protected:
    ~IImageSize() = default;
};

class ITransvert {
public:
    // The "Parameters" page: a format may set its file-name text (1564) or picture (1598).
    virtual CDialog* GetParamPage() = 0;
    // A tab whose page the dialog takes; shown when its tab is chosen.
    virtual void InsertPage(const char* caption, CWnd* page) = 0;
    // A row of the "Information" list; a null value makes a heading row.
    virtual void AddInfoRow(const char* name, const char* value) = 0;

protected:
    ~ITransvert() = default;
};
