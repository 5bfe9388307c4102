#include "apps/school-server/PostgresConnection.h"

#include <cstring>
#include <vector>

#include <libpq-fe.h>

#include "apps/school-server/Store.h"
#include "platform/log/LogConsole.h"

namespace SchoolServer {

namespace {

/// Every occurrence of `secret` in `text` replaced.
std::string Blank(std::string text, const std::string& secret) {
    if (secret.empty())
        return text;
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
        text.replace(at, secret.size(), "***");
    return text;
}

std::string Trimmed(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

/// The server's notices ("relation already exists, skipping" for every table at each start) are
/// not news; its warnings go to the log instead of libpq's default, standard error.
void OnNotice(void*, const PGresult* notice) {
    const char* severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (severity && std::strcmp(severity, "WARNING") == 0) {
        Engine::LogConsole::Warning("school server: PostgreSQL: " +
                                    Trimmed(PQresultErrorField(notice, PG_DIAG_MESSAGE_PRIMARY)));
    }
}

}  // namespace

PostgresConnection::PostgresConnection(const std::string& connection) {
    // libpq's reasons for refusing the string quote the parts it could not read, which may be
    // the password: only the fact is told.
    char* parseError = nullptr;
    PQconninfoOption* options = PQconninfoParse(connection.c_str(), &parseError);
    if (!options) {
        PQfreemem(parseError);
        throw Store::Error(
            "the PostgreSQL connection string cannot be read (it takes key=value pairs or a "
            "postgresql:// URI; libpq's reason is not shown, as it may quote the password)");
    }
    for (const PQconninfoOption* option = options; option->keyword; ++option) {
        if (std::strcmp(option->keyword, "password") == 0 && option->val)
            password_ = option->val;
    }
    PQconninfoFree(options);

    connection_ = PQconnectdb(connection.c_str());
    if (!connection_)
        throw Store::Error("PostgreSQL: no memory for a connection");
    if (PQstatus(connection_) != CONNECTION_OK) {
        const std::string message = Blank(Trimmed(PQerrorMessage(connection_)), password_);
        PQfinish(connection_);
        throw Store::Error("cannot connect to PostgreSQL: " + message);
    }
    PQsetNoticeReceiver(connection_, OnNotice, nullptr);
    // Every text the store writes is UTF-8, whatever the server's default for its clients.
    if (PQsetClientEncoding(connection_, "UTF8") != 0) {
        const std::string message = Blank(Trimmed(PQerrorMessage(connection_)), password_);
        PQfinish(connection_);
        throw Store::Error("PostgreSQL: the connection cannot speak UTF-8: " + message);
    }
}

PostgresConnection::~PostgresConnection() {
    PQfinish(connection_);
}

void PostgresConnection::Fail(const std::string& what, std::string message) const {
    throw Store::Error("PostgreSQL: " + what + ": " + Blank(std::move(message), password_));
}

PostgresResult PostgresConnection::Check(PGresult* result, std::string_view sql) const {
    if (!result)
        Fail("'" + std::string(sql) + "' failed", Trimmed(PQerrorMessage(connection_)));
    PostgresResult owned(result);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        Fail("'" + std::string(sql) + "' failed", Trimmed(PQresultErrorMessage(result)));
    return owned;
}

PostgresResult PostgresConnection::Run(std::string_view sql, std::initializer_list<Parameter> parameters) {
    std::string key(sql);
    auto found = prepared_.find(key);
    if (found == prepared_.end()) {
        std::string name = "school_" + std::to_string(prepared_.size());
        // The parameters' types are the server's to infer from the statement, as SQLite's are.
        Check(PQprepare(connection_, name.c_str(), key.c_str(), 0, nullptr), sql);
        found = prepared_.emplace(std::move(key), std::move(name)).first;
    }
    std::vector<const char*> values;
    values.reserve(parameters.size());
    for (const Parameter& parameter : parameters)
        values.push_back(parameter.Text().c_str());
    return Check(PQexecPrepared(connection_, found->second.c_str(), static_cast<int>(values.size()),
                                values.data(), nullptr, nullptr, 0),
                 sql);
}

void PostgresConnection::Execute(std::string_view sql) {
    const std::string text(sql);
    Check(PQexec(connection_, text.c_str()), sql);
}

bool PostgresConnection::Reusable() const {
    return PQstatus(connection_) == CONNECTION_OK && PQtransactionStatus(connection_) == PQTRANS_IDLE;
}

}  // namespace SchoolServer
