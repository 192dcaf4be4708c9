// A thin RAII layer over SQLite's C interface: a connection, prepared statements with bound
// parameters, and a transaction that rolls back unless committed.
//
// Values reach SQL only through Bind: no statement text is ever built from outside data.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace skyqueue::analytics {

/// Any failure SQLite reports; the message names the file and SQLite's own reason.
class SqliteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Statement;

class Database {
public:
    enum class Mode {
        /// An existing file, read only (reports).
        ReadOnly,
        /// Created when missing (the collector).
        ReadWrite,
    };

    /// Opens `file`; throws SqliteError when it cannot be opened (missing in ReadOnly mode, a
    /// folder, no permission). A file that is not a database is only noticed by the first
    /// statement.
    Database(const std::filesystem::path& file, Mode mode);
    ~Database();
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;

    /// Runs fixed SQL text (no parameters), one or more statements.
    void Execute(std::string_view sql);
    Statement Prepare(std::string_view sql);

    const std::filesystem::path& File() const { return _file; }
    /// "FILE: reason" for the connection's last error.
    std::string Describe(int code) const;

private:
    friend class Statement;
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    std::unique_ptr<sqlite3, Closer> _db;
    std::filesystem::path _file;
};

class Statement {
public:
    ~Statement();
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;

    /// Parameters count from 1, as in SQLite. An empty optional binds NULL.
    Statement& BindInt(int index, std::optional<std::int64_t> value);
    Statement& BindReal(int index, std::optional<double> value);
    /// Booleans are stored as the integers 0 and 1.
    Statement& BindBool(int index, std::optional<bool> value);
    Statement& BindText(int index, std::optional<std::string_view> text);
    Statement& BindBlob(int index, std::string_view bytes);

    /// Runs to the next row: true with a row to read, false when done. Throws SqliteError.
    bool Step();
    /// Ready to run again; the bindings are cleared.
    void Reset();

    /// Columns count from 0.
    bool IsNull(int column) const;
    std::int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;

private:
    friend class Database;
    Statement(Database& database, sqlite3_stmt* statement);
    void Check(int code) const;
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    Database* _database;
    std::unique_ptr<sqlite3_stmt, Finalizer> _statement;
};

/// BEGIN IMMEDIATE on construction; ROLLBACK on destruction unless Commit ran.
class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();

private:
    Database& _database;
    bool _done = false;
};

} // namespace skyqueue::analytics
