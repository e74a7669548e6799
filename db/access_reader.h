// Reading e-Sword module databases: the legacy Microsoft Access / Jet files
// (.bbl, .cmt, .dct, .top, .dev, .not, .mdb) over mdbtools' libmdb, and the
// SQLite 3 files of e-Sword 9 and later (.bblx, .cmtx, .dctx, .lexx, .topx,
// .refx, .devx, .notx; .bbli, .cmti, .dcti, .lexi, .refi) over libsqlite3.
// Which of the two reads a file is decided by its first bytes, never by its
// name (database_backend.h).
//
// Two objects serve every file: a connection and a table reader that reads
// through it. The operations mirror the provider calls the engine makes, in
// the same order: set the connection string, open, list tables, open a table,
// walk its rows, look fields up by name, close. Every failure throws
// tovra::Error with the text the status log quotes.
//
// Strings come out as Windows-1252 bytes. A character Windows-1252 lacks is
// kept, not turned into "?": in an entry text it becomes the RTF escape
// \uNNNN? (which the text passes later turn into a character reference), in
// an entry name ("Topic", "Title") and in an HTML entry text the character
// reference &#NNNN; itself. Whether an entry text is RTF, HTML or plain text
// is decided on the text as stored (text_kind.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/text_kind.h"
#include "platform/error.h"

namespace tovra {

// How a string field's characters outside Windows-1252 are carried.
enum class TUnmappableForm {
    RtfEscape,          // \uNNNN?  (entry texts)
    CharacterReference  // &#NNNN;  (entry names)
};

// An entry text in 8-bit form and the kind of text it holds. An HTML text
// carries the characters Windows-1252 lacks as character references (which
// its translation decodes like any other), RTF and plain text as RTF escapes.
struct TEntryText {
    std::string text;
    TTextKind kind = TTextKind::Plain;
};

// The form in which a text of that kind carries the characters
// Windows-1252 lacks.
inline TUnmappableForm UnmappableFormFor(TTextKind kind) {
    return kind == TTextKind::Html ? TUnmappableForm::CharacterReference
                                   : TUnmappableForm::RtfEscape;
}

// The kind of file a connection has open. The table layouts of e-Sword's
// modules differ between the two.
enum class TDatabaseFormat {
    Access,  // Jet 3 / Jet 4 (e-Sword up to version 8)
    Sqlite   // SQLite 3 (e-Sword 9 and later)
};

// Why a database could not be opened. The caller decides by this, never by
// the words of the message.
enum class TOpenFailure {
    NotFound,           // no file at the path (or no path at all)
    NotARegularFile,    // a folder, a device, a pipe
    Unreadable,         // no permission, a read error, locked by a writer
    NotADatabase,       // neither an Access nor a SQLite database
    PasswordProtected,  // an Access database with a database password
    Encrypted,          // an encrypted (premium) SQLite module
    Damaged,            // a database whose structure cannot be read
};

// The error of a failed open: the message the status log quotes and the
// reason behind it.
class TOpenError : public Error {
  public:
    TOpenError(TOpenFailure reason, const std::string& message) : Error(message), reason_(reason) {}
    TOpenFailure Reason() const { return reason_; }

  private:
    TOpenFailure reason_;
};

class TAccessConnection {
  public:
    TAccessConnection();
    ~TAccessConnection();
    TAccessConnection(const TAccessConnection&) = delete;
    TAccessConnection& operator=(const TAccessConnection&) = delete;

    // Replaces the connection string; its "Data Source" item names the file.
    // Must be called while the connection is closed.
    void SetConnectionString(const std::string& connectionString);
    const std::string& ConnectionString() const { return connectionString_; }

    // Opens the database named by the connection string: a SQLite database
    // when the file starts with "SQLite format 3" and a NUL, else an Access
    // one. Throws TOpenError with the reason and a clear message (one that
    // contains "password" for a password-protected Access file). A failed
    // open leaves the connection closed.
    void Open();
    bool Connected() const;
    // The kind of the open file (Access while closed).
    TDatabaseFormat Format() const;

    // Names of the user tables (system tables excluded), as 8-bit text.
    std::vector<std::string> TableNames() const;

    // Does nothing when already closed.
    void Close();

  private:
    friend class TAccessTable;  // reads through the connection's database
    struct Impl;

    std::string connectionString_;
    std::unique_ptr<Impl> impl_;
};

class TAccessTable;

// One field of the current row.
class TAccessField {
  public:
    // 32-bit signed value; NULL reads as 0. Text that holds a number is
    // converted; other text, and a number outside the 32-bit range, fails
    // with an error that names the table, the column and the row:
    // "Table 'Bible', column 'Book ID', row 1,204: 'Gen' is not a valid
    // integer value".
    int32_t AsInteger() const;
    // The value as Windows-1252 text; NULL reads as "". Memo fields come whole;
    // numbers read as their decimal text. A SQLite binary value is read as
    // the text it holds compressed (db/compressed_text.h); one that holds
    // none (the sign of an encrypted or damaged module), or one that
    // inflates beyond the limit, fails with an error that names its column,
    // table and row.
    std::string AsString(TUnmappableForm form = TUnmappableForm::RtfEscape) const;
    // The value as an entry text: its kind decided on the value as stored,
    // then turned into Windows-1252 text in the form of that kind. A value
    // that is no text (a number) is plain text; NULL is "".
    TEntryText AsEntryText() const;
    bool IsNull() const;
    const std::string& Name() const { return name_; }

  private:
    friend class TAccessTable;
    const TAccessTable* table_ = nullptr;
    int column_ = -1;
    std::string name_;
};

class TAccessTable {
  public:
    // `componentName` prefixes the field error ("ADOTable1: Field 'x' not found").
    explicit TAccessTable(TAccessConnection& connection, std::string componentName = "ADOTable1");
    ~TAccessTable();
    TAccessTable(const TAccessTable&) = delete;
    TAccessTable& operator=(const TAccessTable&) = delete;

    // Opens the named table (letter case ignored) and moves to its first row.
    // A table whose rows cannot all be read fails, here or in Next(), once
    // the rows that can be read are used up: "The table 'T' cannot be read
    // whole: 215 of 366 rows could be read; the database is damaged."
    void Open(const std::string& tableName);
    // The kind of file the connection has open.
    TDatabaseFormat DatabaseFormat() const;
    bool Active() const;
    // True when there is no current row.
    bool Eof() const;
    void Next();
    // The field of the current row, by name (letter case ignored). Throws
    // "ADOTable1: Field '%s' not found" when the table has no such column.
    const TAccessField& FieldByName(const std::string& name);
    // The same field, or null when the table has no such column.
    const TAccessField* FindField(const std::string& name);
    // Does nothing when already closed.
    void Close();

  private:
    friend class TAccessConnection;  // releases its tables when it closes
    friend class TAccessField;       // reads the current row
    struct Impl;

    std::string componentName_;
    std::unique_ptr<Impl> impl_;
};

// The "Data Source" item of an OLE DB connection string ("" when absent).
std::string DataSourceOf(const std::string& connectionString);

}  // namespace tovra
