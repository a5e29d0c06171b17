#pragma once
// The import properties dialog of the Import / Export tool and the two interfaces between it
// and a format plug-in. Command 17 asks the format for its size provider (IImageSize, stored
// through the data pointer; left null, no dialog is shown); command 16 hands the format an
// ITransvert, valid only during that call, through which it adds its own pages and rows of
// header information. On OK the caller reads the chosen subset.
#include <string>

class CDialog;
class CWnd;
struct CreateViewStruct;

using TransvertFormatInfoProc = unsigned long (*)(int index, const char* path, int command,
                                                  void* data, int64_t param, void* extra, int flag);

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
    // A tab whose page the format keeps; shown when its tab is chosen.
    virtual void InsertPage(const char* caption, CWnd* page) = 0;
    // A row of the "Information" list; a null value makes a heading row.
    virtual void AddInfoRow(const char* name, const char* value) = 0;

protected:
    ~ITransvert() = default;
};

struct SubsetChoice {
    int x = 0, y = 0, width = 0, height = 0;
};

// Runs the dialog for the input when its format gives a size provider. 0: no dialog (the
// format gave none), IDOK with the subset in choice, IDCANCEL.
int RunImportProperties(TransvertFormatInfoProc proc, int index, const char* path, CWnd* parent,
                        SubsetChoice& choice);
