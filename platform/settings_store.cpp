// Settings file parsing and atomic rewriting.
#include "platform/settings_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/ascii.h"
#include "platform/atomic_file.h"
#include "platform/error.h"

namespace tovra {

// The parsed file in memory: sections and values in file order, which is also the order Save
// writes them back; every lookup by name ignores ASCII case.
struct TSettingsStore::Contents {
    struct Value {
        std::string name;
        ValueType type;
        std::string text;  // the string, or the integer in decimal
    };
    struct Section {
        std::string name;
        std::vector<Value> values;
    };
    std::vector<Section> sections;

    // Linear scan returning the first section whose name matches ignoring ASCII case, or null.
    Section* FindSection(const std::string& name) {
        for (Section& s : sections)
            if (EqualsIgnoringAsciiCase(s.name, name)) return &s;
        return nullptr;
    }
    // Null when either the section or the value in it is absent.
    Value* Find(const std::string& section, const std::string& name) {
        Section* s = FindSection(section);
        if (!s) return nullptr;
        for (Value& v : s->values)
            if (EqualsIgnoringAsciiCase(v.name, name)) return &v;
        return nullptr;
    }

    bool ReadSectionLine(const std::string& line, Section*& current);
    bool ReadValueLine(const std::string& line, Section* current);
};

namespace {

// Backslash, line breaks and NUL are escaped so each entry stays on one line; '=' is escaped only
// in names, since NameEnd splits a line at the first unescaped '=' and text after it may hold '='
// freely.
std::string Escape(const std::string& s, bool escapeEquals) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\0': out += "\\0"; break;
            case '=':
                if (escapeEquals) {
                    out += "\\=";
                    break;
                }
                [[fallthrough]];
            default: out.push_back(c);
        }
    }
    return out;
}

// Inverse of Escape; a lone backslash at the end or an unknown escape gives false, which makes
// Load treat the whole file as damaged.
bool Unescape(const std::string& s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out.push_back(s[i]);
            continue;
        }
        if (++i == s.size()) return false;
        switch (s[i]) {
            case '\\': out.push_back('\\'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case '0': out.push_back('\0'); break;
            case '=': out.push_back('='); break;
            default: return false;
        }
    }
    return true;
}

// Position of the first '=' that is not escaped, or npos.
size_t NameEnd(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        // The byte after a backslash is skipped, so in "a\=b=sz:x" the result is 4, not 2.
        if (line[i] == '\\') {
            ++i;
        } else if (line[i] == '=') {
            return i;
        }
    }
    return std::string::npos;
}

// Accepts only a whole base-10 number within int32: "" fails before parsing, "12x" fails because
// end stops at 'x', and "2147483648" fails as above INT32_MAX.
bool ParseInt32(const std::string& text, int32_t& value) {
    if (text.empty()) return false;
    // strtoll sets errno on overflow but never clears it, so it is cleared first.
    errno = 0;
    char* end = nullptr;
    long long n = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || n < INT32_MIN || n > INT32_MAX) return false;
    // Leading blanks are accepted by strtoll; the registry parse is stricter.
    if (text[0] == ' ' || text[0] == '\t') return false;
    value = static_cast<int32_t>(n);
    return true;
}

}  // namespace

// XDG_CONFIG_HOME when set and non-empty, else HOME plus "/.config", else an empty path, which
// Load reads as no file and Save rejects; HOME "/h" gives "/h/.config/tovra/settings.ini".
std::string DefaultSettingsFilePath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        return "";
    }
    return base + "/tovra/settings.ini";
}

TSettingsStore::TSettingsStore() : filePath_(DefaultSettingsFilePath()) {}

TSettingsStore::TSettingsStore(std::string filePath) : filePath_(std::move(filePath)) {}

void TSettingsStore::SetWarningHandler(std::function<void(const std::string&)> handler) {
    warn_ = std::move(handler);
}

// Reads a "[section]" line: the section becomes current, added when new.
// False when the line is damaged.
bool TSettingsStore::Contents::ReadSectionLine(const std::string& line, Section*& current) {
    // The caller has seen the leading '[', so substr drops both brackets; "[" alone fails here and
    // "[]" names an empty section.
    if (line.back() != ']') return false;
    std::string name;
    if (!Unescape(line.substr(1, line.size() - 2), name)) return false;
    // A repeated header reuses the earlier section, so the values of both headers merge into one.
    current = FindSection(name);
    if (!current) {
        sections.push_back({name, {}});
        // current is taken after the push_back, as growing the vector can move the sections.
        current = &sections.back();
    }
    return true;
}

// Reads a "name=sz:text" or "name=dword:number" line into the current
// section; a later line for the same name replaces the value. False when the
// line is damaged or comes before any section.
bool TSettingsStore::Contents::ReadValueLine(const std::string& line, Section* current) {
    const size_t eq = NameEnd(line);
    std::string name, value;
    if (!current || eq == std::string::npos || !Unescape(line.substr(0, eq), name)) return false;
    const std::string rest = line.substr(eq + 1);
    ValueType type;
    // rfind at position 0 is a prefix test.
    if (rest.rfind("sz:", 0) == 0) {
        type = ValueType::String;
        if (!Unescape(rest.substr(3), value)) return false;
    } else if (rest.rfind("dword:", 0) == 0) {
        type = ValueType::Integer;
        int32_t n;
        if (!ParseInt32(rest.substr(6), n)) return false;
        // The number is stored in normal form, so "dword:007" is kept as "7".
        value = std::to_string(n);
    } else {
        return false;
    }
    // A later line for the same name in any letter case replaces the type and text but keeps the
    // first spelling of the name.
    if (Value* existing = Find(current->name, name)) {
        existing->type = type;
        existing->text = value;
    } else {
        current->values.push_back({name, type, value});
    }
    return true;
}

// warned_ lasts for the store's lifetime, so only the first problem across all loads reaches the
// handler, and const readers can still report it.
void TSettingsStore::WarnOnce(const std::string& message) const {
    if (warned_) return;
    warned_ = true;
    if (warn_) warn_(message);
}

// The file is read again on every call and nothing is cached, so each read and write sees its
// current state; a missing path gives empty contents.
TSettingsStore::Contents TSettingsStore::Load() const {
    Contents contents;
    // Reset on each load, so only the latest load decides whether Save sets the old file aside.
    damaged_ = false;
    if (filePath_.empty()) return contents;
    std::ifstream in(filePath_, std::ios::binary);
    if (!in) {
        if (errno != ENOENT)
            WarnOnce("The settings file \"" + filePath_ + "\" cannot be read; defaults are used.");
        return contents;
    }
    std::string line;
    int lineNo = 0;
    Contents::Section* current = nullptr;
    while (std::getline(in, line)) {
        ++lineNo;
        // Strips the carriage return of files with CRLF line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Comments count only when ';' or '#' is the line's first character.
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        const bool ok = line[0] == '[' ? contents.ReadSectionLine(line, current)
                                       : contents.ReadValueLine(line, current);
        if (!ok) {
            WarnOnce("The settings file \"" + filePath_ + "\" is damaged (line " +
                     std::to_string(lineNo) + "); defaults are used.");
            damaged_ = true;
            // One damaged line discards the whole file's contents, and damaged_ stays set for the
            // next Save.
            return Contents();
        }
    }
    return contents;
}

// Creates missing folders, writes out every section, and commits through TAtomicFile; any Error
// from the commit is rethrown as the "Failed to set data" message naming the value.
void TSettingsStore::Save(const Contents& contents, const std::string& name) {
    const std::string failed = "Failed to set data for '" + name + "'";
    if (filePath_.empty()) throw Error(failed);
    size_t slash = filePath_.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        std::string dir = filePath_.substr(0, slash);
        // Create the folder and its parents as needed.
        for (size_t pos = 1; pos <= dir.size(); ++pos) {
            if (pos == dir.size() || dir[pos] == '/') {
                std::string part = dir.substr(0, pos);
                if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                    throw Error("Failed to create key " + dir);
            }
        }
    }
    std::ostringstream out;
    for (const auto& section : contents.sections) {
        out << '[' << Escape(section.name, false) << "]\n";
        for (const auto& v : section.values) {
            // Names are escaped with '=' so a reload splits at the true separator; integer text is
            // already plain decimal and is written as it is.
            out << Escape(v.name, true) << '='
                << (v.type == ValueType::String ? "sz:" + Escape(v.text, false) : "dword:" + v.text)
                << '\n';
        }
    }
    try {
        TAtomicFile file(filePath_);
        // When the last load found damage, the old file is renamed to ".damaged" before the new
        // contents are committed.
        if (damaged_) {
            // Keep the damaged file for the user instead of silently dropping it.
            std::rename(filePath_.c_str(), (filePath_ + ".damaged").c_str());
            damaged_ = false;
        }
        file.Commit(out.str());
    } catch (const Error&) {
        throw Error(failed);
    }
}

bool TSettingsStore::ValueExists(const std::string& section, const std::string& name) const {
    return Load().Find(section, name) != nullptr;
}

std::optional<TSettingsStore::ValueType> TSettingsStore::TypeOf(const std::string& section,
                                                                const std::string& name) const {
    Contents c = Load();
    if (const Contents::Value* v = c.Find(section, name)) return v->type;
    return std::nullopt;
}

std::string TSettingsStore::ReadString(const std::string& section, const std::string& name,
                                       const std::string& defaultValue) const {
    Contents c = Load();
    const Contents::Value* v = c.Find(section, name);
    if (!v) return defaultValue;
    // Unlike ReadInteger, which takes any stored text that parses and otherwise returns the
    // default, asking for a string where an integer is stored throws.
    if (v->type != ValueType::String) throw Error("Invalid data type for '" + name + "'");
    return v->text;
}

int32_t TSettingsStore::ReadInteger(const std::string& section, const std::string& name,
                                    int32_t defaultValue) const {
    Contents c = Load();
    const Contents::Value* v = c.Find(section, name);
    if (!v) return defaultValue;
    int32_t n;
    if (!ParseInt32(v->text, n)) return defaultValue;
    return n;
}

bool TSettingsStore::ReadBool(const std::string& section, const std::string& name,
                              bool defaultValue) const {
    // The default passes as 1 or 0; any non-zero stored value reads as true.
    return ReadInteger(section, name, defaultValue ? 1 : 0) != 0;
}

// Load, change, save: an existing value keeps its place and spelling, and a new section goes at
// the end.
void TSettingsStore::Put(const std::string& section, const std::string& name, ValueType type,
                         const std::string& text) {
    Contents c = Load();
    if (Contents::Value* v = c.Find(section, name)) {
        v->type = type;
        v->text = text;
    } else {
        Contents::Section* s = c.FindSection(section);
        if (!s) {
            c.sections.push_back({section, {}});
            s = &c.sections.back();
        }
        s->values.push_back({name, type, text});
    }
    Save(c, name);
}

void TSettingsStore::WriteString(const std::string& section, const std::string& name,
                                 const std::string& value) {
    Put(section, name, ValueType::String, value);
}

void TSettingsStore::WriteInteger(const std::string& section, const std::string& name,
                                  int32_t value) {
    // An existing string value stays a string when an integer is written, so only new or integer
    // values are stored as dword.
    const bool keepString = TypeOf(section, name) == ValueType::String;
    Put(section, name, keepString ? ValueType::String : ValueType::Integer, std::to_string(value));
}

void TSettingsStore::WriteBool(const std::string& section, const std::string& name, bool value) {
    // Stored as the string "1" or "0"; ReadBool reads it back through ReadInteger, which parses
    // string values too.
    WriteString(section, name, value ? "1" : "0");
}

bool TSettingsStore::DeleteValue(const std::string& section, const std::string& name) {
    Contents c = Load();
    Contents::Section* s = c.FindSection(section);
    // Returns false without saving when nothing matches; only the first matching value is removed.
    if (!s) return false;
    for (auto it = s->values.begin(); it != s->values.end(); ++it) {
        if (EqualsIgnoringAsciiCase(it->name, name)) {
            s->values.erase(it);
            Save(c, name);
            return true;
        }
    }
    return false;
}

}  // namespace tovra
