#pragma once
// What the import front end knows of a product reader: the reader interface IFormat, the
// output units it creates (IOutput_unit, with the plain base Output_unit_simple) and the
// page list of the import sheet.
//
// A reader is created per command by its plug-in's factory and held through a shared
// pointer. FillSheet fills the "Format table" page, may append pages of its own (which it
// keeps owning) and appends new units to the unit list, which owns them. Units may share the
// reader's parsed data and outlive the reader. Convert never throws: a failed conversion
// leaves no output file and writes no tags.
#include <memory>
#include <string>
#include <vector>

#include "FormatProtocol.h"
#include "plat/mfc/cstring.h"

class CDialog;
class CMeterInfoBase;

// One page of the import sheet: its tab title and its (modeless, already created) dialog.
struct SheetPage {
    CString title;
    CDialog* page = nullptr;
};
using SheetPageList = std::vector<SheetPage>;

class IOutput_unit {
public:
    virtual ~IOutput_unit() = default;
    virtual std::string GetName() const = 0;
    virtual std::string GetFileName() const = 0;
    virtual void SetFileName(const std::string& path) = 0;
    virtual int GetState() const = 0;
    virtual void SetState(int state) = 0;
    virtual void Convert(const Subset* window, CMeterInfoBase* progress) = 0;
};
using OutputUnitList = std::vector<std::unique_ptr<IOutput_unit>>;

class Output_unit_simple : public IOutput_unit {
public:
    Output_unit_simple(std::string name, int state, std::string fileName)
        : m_name(std::move(name)), m_fileName(std::move(fileName)), m_state(state) {}
    std::string GetName() const override { return m_name; }
    std::string GetFileName() const override { return m_fileName; }
    void SetFileName(const std::string& path) override { m_fileName = path; }
    int GetState() const override { return m_state; }
    void SetState(int state) override { m_state = state; }

protected:
    std::string m_name;
    std::string m_fileName;
    int m_state;
};

class IFormat {
public:
    virtual ~IFormat() = default;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual int GetDataType() = 0;
    virtual void FillSheet(SheetPageList& pages, OutputUnitList& units, const char* output) = 0;
    // A bottom-up 24-bit picture (rows of 3 x width bytes padded to 4); false: none.
    virtual bool GetPreview(std::vector<unsigned char>& pixels, int& width, int& height,
                            CMeterInfoBase* progress) = 0;
};

// The page of the list whose title is the given text; null when none has it.
CDialog* FindNamedEntry(const SheetPageList& pages, const char* title);
