// ODBC connection and forward-only queries with bound parameters.
#include "odbc_session.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>

namespace odbc {

struct Session::Handles {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;
};

namespace {

bool Ok(SQLRETURN rc) {
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

void Diagnostics(SQLSMALLINT type, SQLHANDLE h, Error& err) {
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLCHAR text[1024] = {0};
    SQLSMALLINT len = 0;
    if (h && Ok(SQLGetDiagRecA(type, h, 1, state, &native, text, sizeof text, &len))) {
        err.text = reinterpret_cast<char*>(text);
        err.state = reinterpret_cast<char*>(state);
    } else {
        err.text = "ODBC error";
    }
}

// A statement with its parameters bound; freed on destruction.
class Statement {
public:
    Statement(SQLHDBC dbc, const std::vector<std::string>& params) : m_params(params) {
        if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_stmt))) m_stmt = SQL_NULL_HSTMT;
    }
    ~Statement() {
        if (m_stmt) SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
    }
    SQLRETURN Run(const char* sql) {
        if (!m_stmt || !sql) return SQL_ERROR;
        SQLRETURN rc =
            SQLPrepareA(m_stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)), SQL_NTS);
        if (!Ok(rc)) return rc;
        m_lengths.assign(m_params.size(), 0);
        for (size_t i = 0; i < m_params.size(); ++i) {
            m_lengths[i] = static_cast<SQLLEN>(m_params[i].size());
            rc = SQLBindParameter(m_stmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT,
                                  SQL_C_CHAR, SQL_VARCHAR, m_params[i].size() + 1, 0,
                                  const_cast<char*>(m_params[i].data()),
                                  static_cast<SQLLEN>(m_params[i].size()), &m_lengths[i]);
            if (!Ok(rc)) return rc;
        }
        rc = SQLExecute(m_stmt);
        return rc == SQL_NO_DATA ? SQL_SUCCESS : rc;
    }
    SQLHSTMT Handle() const { return m_stmt; }

private:
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    const std::vector<std::string>& m_params;
    std::vector<SQLLEN> m_lengths;
};

std::string Column(SQLHSTMT stmt, SQLUSMALLINT col) {
    std::string out;
    char buf[1024];
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN rc = SQLGetData(stmt, col, SQL_C_CHAR, buf, sizeof buf, &ind);
        if (rc == SQL_NO_DATA || !Ok(rc) || ind == SQL_NULL_DATA) break;
        const size_t got = (ind == SQL_NO_TOTAL || ind >= static_cast<SQLLEN>(sizeof buf))
                               ? sizeof buf - 1
                               : static_cast<size_t>(ind);
        out.append(buf, got);
        if (rc == SQL_SUCCESS) break;
    }
    return out;
}

}  // namespace

Session::Session() : m_h(std::make_unique<Handles>()) {}

Session::~Session() {
    Disconnect();
}

bool Session::Connected() const {
    return m_h->connected;
}

bool Session::Connect(const char* connect) {
    Disconnect();
    if (!connect) return false;
    if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_h->env))) {
        m_h->env = SQL_NULL_HENV;
        return false;
    }
    SQLSetEnvAttr(m_h->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!Ok(SQLAllocHandle(SQL_HANDLE_DBC, m_h->env, &m_h->dbc))) {
        m_h->dbc = SQL_NULL_HDBC;
        Disconnect();
        return false;
    }
    SQLCHAR out[1024];
    SQLSMALLINT outLen = 0;
    if (!Ok(SQLDriverConnectA(m_h->dbc, nullptr,
                              reinterpret_cast<SQLCHAR*>(const_cast<char*>(connect)), SQL_NTS, out,
                              sizeof out, &outLen, SQL_DRIVER_NOPROMPT))) {
        Disconnect();
        return false;
    }
    m_h->connected = true;
    return true;
}

void Session::Disconnect() {
    if (m_h->connected) SQLDisconnect(m_h->dbc);
    m_h->connected = false;
    if (m_h->dbc) SQLFreeHandle(SQL_HANDLE_DBC, m_h->dbc);
    if (m_h->env) SQLFreeHandle(SQL_HANDLE_ENV, m_h->env);
    m_h->dbc = SQL_NULL_HDBC;
    m_h->env = SQL_NULL_HENV;
}

bool Session::Execute(const char* sql, const std::vector<std::string>& params, Error& err) {
    if (!m_h->connected) {
        err.code = SQL_ERROR;
        err.text = "The database is not open";
        return false;
    }
    Statement st(m_h->dbc, params);
    const SQLRETURN rc = st.Run(sql);
    if (Ok(rc)) return true;
    err.code = rc;
    if (st.Handle())
        Diagnostics(SQL_HANDLE_STMT, st.Handle(), err);
    else
        Diagnostics(SQL_HANDLE_DBC, m_h->dbc, err);
    return false;
}

bool Session::Query(const char* sql, const std::vector<std::string>& params, int columns,
                    const std::function<void(const std::vector<std::string>&)>& row) {
    if (!m_h->connected || columns < 1) return false;
    Statement st(m_h->dbc, params);
    if (!Ok(st.Run(sql))) return false;
    SQLSMALLINT have = 0;
    if (!Ok(SQLNumResultCols(st.Handle(), &have)) || have < 1) return false;
    const int n = std::min<int>(columns, have);
    std::vector<std::string> r(static_cast<size_t>(n));
    for (;;) {
        const SQLRETURN rc = SQLFetch(st.Handle());
        if (rc == SQL_NO_DATA) break;
        if (!Ok(rc)) return false;
        for (int c = 0; c < n; ++c)
            r[static_cast<size_t>(c)] = Column(st.Handle(), static_cast<SQLUSMALLINT>(c + 1));
        row(r);
    }
    return true;
}

}  // namespace odbc
