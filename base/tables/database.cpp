// CDatabase over the ODBC session.
#include "Database.h"

#include <algorithm>
#include <cstring>

#include "odbc_session.h"

// Each CDatabase call passes straight to one ODBC session held behind this struct, which keeps the
// session type out of the class header. Connection and query failures come back as FALSE or 0,
// while a failing statement throws.
struct CDatabase::Handles {
    odbc::Session session;
};

BOOL CDBException::GetErrorMessage(char* buffer, UINT maxLength, UINT*) const {
    if (!buffer || maxLength == 0) return FALSE;
    // Long messages are cut to leave room for the terminator: a maxLength of 8 copies at most 7
    // bytes.
    const size_t n = std::min<size_t>(static_cast<size_t>(m_strError.GetLength()), maxLength - 1);
    std::memcpy(buffer, m_strError.GetString(), n);
    buffer[n] = '\0';
    return TRUE;
}

CDatabase::CDatabase() : m_h(std::make_unique<Handles>()) {}

CDatabase::~CDatabase() {
    Close();
}

BOOL CDatabase::OpenEx(const char* connect, DWORD) {
    return m_h->session.Connect(connect) ? TRUE : FALSE;
}

void CDatabase::Close() {
    m_h->session.Disconnect();
}

BOOL CDatabase::IsOpen() const {
    return m_h->session.Connected() ? TRUE : FALSE;
}

void CDatabase::ExecuteSQL(const char* sql, const std::vector<std::string>& params) {
    odbc::Error err;
    // Thrown as a heap pointer, so handlers catch CDBException* and must dispose of it.
    if (!m_h->session.Execute(sql, params, err))
        throw new CDBException(err.code, CString(err.text), CString(err.state));
}

int CDatabase::Query(const char* sql, const std::vector<std::string>& params, int columns,
                     const std::function<void(const Row&)>& row) {
    return m_h->session.Query(sql, params, columns, row) ? 1 : 0;
}
