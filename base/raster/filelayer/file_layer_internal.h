#pragma once
// Helpers shared by the parts of the file layer.
#include "plat/mfc/cstring.h"

class CMeterInfoBase;

// Texts of the message catalogue.
constexpr int kTextStatistics = 129;     // "Statistics calculation..."
constexpr int kTextFileCaption = 201;    // "Error of file creating !"
constexpr int kTextFileSaving = 234;     // "File saving ! Please waiting ..."
constexpr int kTextFileCreating = 235;   // "File creating ! Please waiting ..."

// Code of a file layer's failed read or write inside a copy or while storing its tags.
constexpr int kFileLayerWriteError = 1;

// Keeps the reporter's text (and with keepRange its range), optionally shows text textId,
// and puts them back when the scope ends.
class MeterTextKeeper {
public:
    MeterTextKeeper(CMeterInfoBase* meter, int textId, bool keepRange);
    ~MeterTextKeeper();
    MeterTextKeeper(const MeterTextKeeper&) = delete;
    MeterTextKeeper& operator=(const MeterTextKeeper&) = delete;

private:
    CMeterInfoBase* m_pMeter;
    bool m_bRange;
    CString m_strText;
    int m_iLower = 0;
    int m_iUpper = 0;
};

// Keeps the reporter's range and position; puts them back at Restore (not in the destructor:
// SetPos may throw).
class MeterRangeKeeper {
public:
    explicit MeterRangeKeeper(CMeterInfoBase* meter);
    void Restore();

private:
    CMeterInfoBase* m_pMeter;
    int m_iLower = 0;
    int m_iUpper = 0;
    int m_iPos = 0;
};
