#pragma once
// CDatabase: an ODBC connection of the class library's database class, and CDBException,
// its exception. Queries run as forward-only result sets; values that come from outside the
// SQL text travel as bound parameters ('?' markers), never as part of the text.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plat/mfc/cstring.h"
#include "plat/mfc/exceptions.h"
#include "plat/wintypes.h"

class CDBException : public CException {
public:
    CDBException(int retCode, CString error, CString state)
        : m_nRetCode(retCode),
          m_strError(std::move(error)),
          m_strStateNativeOrigin(std::move(state)) {}
    BOOL GetErrorMessage(char* buffer, UINT maxLength, UINT* helpContext = nullptr) const override;
    int m_nRetCode;
    CString m_strError;
    CString m_strStateNativeOrigin;
};

class CDatabase {
public:
    using Row = std::vector<std::string>;  // column texts; a null value is an empty text

    CDatabase();
    virtual ~CDatabase();
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // connect: an ODBC connection string ("DSN=name;" or "DRIVER=...;Database=...;"). FALSE
    // when the connection cannot be made.
    BOOL OpenEx(const char* connect, DWORD options = 0);
    void Close();
    BOOL IsOpen() const;
    // Executes a statement; a failing one throws CDBException*.
    void ExecuteSQL(const char* sql, const std::vector<std::string>& params = {});
    // Runs a query and hands the first columns (at most columns) of every row to row, in
    // order. 1 when the query ran (also without rows), 0 when it could not be opened.
    int Query(const char* sql, const std::vector<std::string>& params, int columns,
              const std::function<void(const Row&)>& row);

    struct Handles;

private:
    std::unique_ptr<Handles> m_h;
};
