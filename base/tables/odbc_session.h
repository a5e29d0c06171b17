#pragma once
// The ODBC calls behind CDatabase, kept apart from the class library's types (the ODBC
// headers declare Windows type names of their own).
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace odbc {

struct Error {
    int code = 0;
    std::string text;
    std::string state;
};

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool Connect(const char* connect);
    void Disconnect();
    bool Connected() const;
    // Executes a statement with its parameters bound; false and err filled on failure.
    bool Execute(const char* sql, const std::vector<std::string>& params, Error& err);
    // Runs a query, handing the first columns of every row to row. false when it failed.
    bool Query(const char* sql, const std::vector<std::string>& params, int columns,
               const std::function<void(const std::vector<std::string>&)>& row);

private:
    struct Handles;
    std::unique_ptr<Handles> m_h;
};

}  // namespace odbc
