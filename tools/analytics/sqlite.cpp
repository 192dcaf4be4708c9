/*
 * Wraps SQLite's handles so that they are released automatically and its error codes become
 * SqliteError. A Database opens the connection and prepares Statements; a Statement is bound,
 * stepped, read by column and reset before it is bound again. Each Statement keeps a pointer to
 * its Database for error messages, so the Database must outlive its use and stay at the same
 * address. Transaction works through Database::Execute and covers whatever statements run on that
 * connection during its life.
 */
#include "tools/analytics/sqlite.h"

#include <sqlite3.h>

namespace skyqueue::analytics {

void Database::Closer::operator()(sqlite3* db) const {
    // The v2 form tolerates statements that are not yet finalized: the connection is then freed
    // when the last of them goes.
    sqlite3_close_v2(db);
}

Database::Database(const std::filesystem::path& file, Mode mode)
    : _file(file) {
    sqlite3* db = nullptr;
    const int flags =
        mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // SQLite hands back a connection even when opening fails; it carries the reason.
    const int code = sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // Ownership is taken before the check, so that a throw from this constructor still closes the
    // handle and Describe can read its message.
    _db.reset(db);
    if (code != SQLITE_OK) {
        throw SqliteError(Describe(code));
    }
    sqlite3_extended_result_codes(db, 1);
    // A reader and the collector may touch the file at the same moment: wait instead of
    // failing at once.
    sqlite3_busy_timeout(db, 5000);
}

Database::~Database() = default;
// A move does not update the pointer held by statements already prepared, so move a Database only
// before preparing any.
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;

std::string Database::Describe(int code) const {
    // The message belongs to the latest call on the connection, so call this before making another
    // one. `code` matters only when there is no connection or no message.
    const char* reason = _db != nullptr ? sqlite3_errmsg(_db.get()) : sqlite3_errstr(code);
    return _file.string() + ": " + (reason != nullptr ? reason : sqlite3_errstr(code));
}

void Database::Execute(std::string_view sql) {
    // sqlite3_exec wants a terminated string; the text is ours, never outside data.
    const std::string text(sql);
    char* message = nullptr;
    // Execution stops at the first failing statement; earlier ones in the same text keep their
    // effect unless a transaction is rolled back.
    const int code = sqlite3_exec(_db.get(), text.c_str(), nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        // SQLite allocated the message, so it is copied before being freed.
        const std::string reason = message != nullptr ? message : sqlite3_errstr(code);
        sqlite3_free(message);
        throw SqliteError(_file.string() + ": " + reason);
    }
}

Statement Database::Prepare(std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    // The length is passed, so the view needs no terminator. Only the first statement in the text
    // is compiled.
    const int code = sqlite3_prepare_v2(_db.get(), sql.data(), static_cast<int>(sql.size()),
                                        &statement, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_finalize(statement);
        throw SqliteError(Describe(code));
    }
    return Statement(*this, statement);
}

void Statement::Finalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

Statement::Statement(Database& database, sqlite3_stmt* statement)
    : _database(&database)
    , _statement(statement) {}

Statement::~Statement() = default;
Statement::Statement(Statement&&) noexcept = default;
Statement& Statement::operator=(Statement&&) noexcept = default;

// Binding fails for an index the SQL does not have, or when the statement has been stepped and not
// reset.
void Statement::Check(int code) const {
    if (code != SQLITE_OK) {
        throw SqliteError(_database->Describe(code));
    }
}

Statement& Statement::BindInt(int index, std::optional<std::int64_t> value) {
    Check(value ? sqlite3_bind_int64(_statement.get(), index, *value)
                : sqlite3_bind_null(_statement.get(), index));
    return *this;
}

Statement& Statement::BindReal(int index, std::optional<double> value) {
    Check(value ? sqlite3_bind_double(_statement.get(), index, *value)
                : sqlite3_bind_null(_statement.get(), index));
    return *this;
}

Statement& Statement::BindBool(int index, std::optional<bool> value) {
    return BindInt(index, value ? std::optional<std::int64_t>(*value ? 1 : 0) : std::nullopt);
}

Statement& Statement::BindText(int index, std::optional<std::string_view> text) {
    if (!text) {
        Check(sqlite3_bind_null(_statement.get(), index));
    } else {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's buffer may go away
        // before Step.
        Check(sqlite3_bind_text64(_statement.get(), index, text->data(), text->size(),
                                  SQLITE_TRANSIENT, SQLITE_UTF8));
    }
    return *this;
}

Statement& Statement::BindBlob(int index, std::string_view bytes) {
    // A zero-length blob is still a blob, not NULL: bind through a non-null pointer.
    static const char kEmpty = 0;
    Check(sqlite3_bind_blob64(_statement.get(), index, bytes.empty() ? &kEmpty : bytes.data(),
                              bytes.size(), SQLITE_TRANSIENT));
    return *this;
}

bool Statement::Step() {
    const int code = sqlite3_step(_statement.get());
    if (code == SQLITE_ROW) {
        return true;
    }
    if (code == SQLITE_DONE) {
        return false;
    }
    // The reason is copied before the reset, which could replace it. The reset keeps a failed
    // statement from staying half run; its bindings remain until Reset.
    const std::string reason = _database->Describe(code);
    sqlite3_reset(_statement.get());
    throw SqliteError(reason);
}

void Statement::Reset() {
    // The result is ignored because it only repeats a failure that Step has already thrown.
    sqlite3_reset(_statement.get());
    // A parameter left unbound in the next run is then NULL, not the value of the previous row.
    sqlite3_clear_bindings(_statement.get());
}

bool Statement::IsNull(int column) const {
    // Ask this before reading the column, since SQLite leaves the type undefined after a
    // conversion. Int and Real give 0 for NULL, so they cannot tell the two apart.
    return sqlite3_column_type(_statement.get(), column) == SQLITE_NULL;
}

std::int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(_statement.get(), column);
}

double Statement::Real(int column) const {
    return sqlite3_column_double(_statement.get(), column);
}

std::string Statement::Text(int column) const {
    // Fetch the text first: that call may convert the value to UTF-8, and the byte count must
    // describe the converted form. NULL comes back as an empty string.
    const auto* text = sqlite3_column_text(_statement.get(), column);
    const int size = sqlite3_column_bytes(_statement.get(), column);
    return text != nullptr
               ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
               : std::string();
}

Transaction::Transaction(Database& database)
    : _database(database) {
    // IMMEDIATE takes the write lock now, so a busy database fails here, before any work.
    _database.Execute("BEGIN IMMEDIATE");
}

// This may run while an exception is unwinding, so nothing may escape from it.
Transaction::~Transaction() {
    if (!_done) {
        try {
            _database.Execute("ROLLBACK");
        } catch (const SqliteError&) {
            // SQLite may already have rolled back (after an I/O error); nothing is left to undo.
        }
    }
}

void Transaction::Commit() {
    _database.Execute("COMMIT");
    // Set only after COMMIT succeeds: if it throws, the destructor still rolls back.
    _done = true;
}

} // namespace skyqueue::analytics
