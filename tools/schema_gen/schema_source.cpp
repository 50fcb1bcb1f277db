/*
 * Turns the text of a schema source into a Schema and then proves that it is consistent.
 * readSchema works line by line and refuses what it can judge from that line and the table still
 * open above it. checkSchema runs afterwards on the finished Schema, because references, sync
 * positions and the promised totals can be judged only once all the tables are known. Both stop at
 * the first broken rule with a SchemaError that names the source and, where one line is to blame,
 * that line. The small functions between them hold the naming and type rules that the checks
 * apply.
 */
#include "schema_source.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

namespace schema_gen {
namespace {

// Splits on runs of white space, so indentation and aligned columns leave no empty words. A blank
// line gives an empty list, which readSchema uses to skip it.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// compare clamps the length to what s has, so an s shorter than the prefix is simply unequal and
// does not throw.
bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// An empty part between two separators is kept, but a trailing separator adds none: "a,,b" gives
// three parts and "a,b," gives two.
std::vector<std::string> splitOn(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) out.push_back(part);
    return out;
}

// The cast to unsigned char is needed because the cctype functions are undefined for negative char
// values, which bytes outside ASCII can have.
bool isIdentifier(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Compares with plain ASCII ranges, so the result does not depend on the locale. "sale_2" passes;
// "_sale", "2sale" and "Sale" do not.
bool isSnakeName(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }) &&
           s[0] >= 'a' && s[0] <= 'z';
}

// Carries the place being read, so that helpers working on single words can still report path and
// line. readSchema advances the line number before it looks at a line.
struct Reader {
    std::string path;
    int line = 0;

    // Marked noreturn, so the code after a failed check may rely on the check having held.
    [[noreturn]] void fail(const std::string& what) const {
        throw SchemaError(path + ":" + std::to_string(line) + ": " + what);
    }

    // Takes digits only, so an empty text, a sign or a fraction is refused before stoi, which
    // would accept "-3" or "3x".
    int number(const std::string& s) const {
        if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
            fail("\"" + s + "\" is not a number");
        return std::stoi(s);
    }

    // Reads words of the form name:type from index "from" on, since a sync line has two words
    // before its columns and a synctable line three. The split is at the first colon, so
    // "a:text:b" has the type "text:b" and is refused.
    std::vector<SyncColumn> syncColumns(const std::vector<std::string>& w, size_t from) const {
        std::vector<SyncColumn> out;
        for (size_t i = from; i < w.size(); ++i) {
            auto colon = w[i].find(':');
            if (colon == std::string::npos) fail("sync column \"" + w[i] + "\" needs the form name:type");
            SyncColumn c{w[i].substr(0, colon), w[i].substr(colon + 1)};
            if (!isSnakeName(c.name)) fail("bad sync column name \"" + c.name + "\"");
            if (c.type != "text" && c.type != "integer" && c.type != "real")
                fail("sync column \"" + c.name + "\" has type \"" + c.type +
                     "\"; sync types are text, integer and real");
            out.push_back(c);
        }
        return out;
    }
};

}  // namespace

// Drops underscores and raises the letter after them: "user_phone" becomes "userPhone". Two names
// can meet in one result, as "a_b" and "a__b" both give "aB", which is why checkSchema looks for
// repeated field names.
std::string camelCase(const std::string& snake) {
    std::string out;
    bool upper = false;
    for (char c : snake) {
        if (c == '_') {
            upper = true;
            continue;
        }
        out += upper ? char(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return out;
}

// Both integer and bool end in INTEGER. There is no error path, because readSchema has already
// refused unknown type names.
std::string sqlType(const std::string& type) {
    if (type == "text") return "TEXT";
    if (type == "real") return "REAL";
    return "INTEGER";
}

std::string syncTypeOf(const std::string& type) { return type == "bool" ? "integer" : type; }

// A column that had both a check and a reference would get the check alone. checkSchema refuses
// such a column, so the order does not matter for a checked schema. With neither, the text is
// empty.
std::string constraintText(const Column& column) {
    if (column.check) return "CHECK (\"" + column.name + "\" IN (0, 1))";
    if (!column.references.empty()) {
        // The one referenced table whose name is an SQL keyword is written quoted.
        const std::string table = column.references == "transaction" ? "\"transaction\"" : column.references;
        return "REFERENCES " + table + " (id)";
    }
    return {};
}

// The pointers lead into this Schema's own vector, so they hold only while the Schema lives and
// its tables are not added to or moved. The order is that of the source.
std::vector<const Table*> Schema::ormTables() const {
    std::vector<const Table*> out;
    for (const auto& t : tables)
        if (t.ormTable) out.push_back(&t);
    return out;
}

// Sorts pointers and leaves the tables where they are. checkSchema makes the positions unique, so
// no two tables compare as equal here.
std::vector<const Table*> Schema::syncOrder() const {
    std::vector<const Table*> out;
    for (const auto& t : tables) out.push_back(&t);
    std::sort(out.begin(), out.end(), [](const Table* a, const Table* b) { return a->syncPosition < b->syncPosition; });
    return out;
}

const Table* Schema::find(const std::string& name) const {
    for (const auto& t : tables)
        if (t.name == name) return &t;
    return nullptr;
}

// Builds the Schema in one pass. Unindented lines open an entry, indented ones add to the table
// opened last. Rules that span several tables are left to checkSchema, so the result must go
// through it before use.
Schema readSchema(const std::string& path) {
    std::ifstream in(path);
    Reader r{path};
    if (!in) throw SchemaError(path + ": cannot be read");
    Schema schema;
    schema.path = path;
    // The table that takes the indented lines, or null when none is open.
    Table* table = nullptr;
    std::string text;
    int ormPosition = 0;
    while (std::getline(in, text)) {
        ++r.line;
        // A "#" starts a comment wherever it stands, even inside a word, so no value can contain
        // one.
        if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        auto w = words(text);
        if (w.empty()) continue;
        // text[0] exists here because the line held at least one word.
        const bool indented = std::isspace(static_cast<unsigned char>(text[0]));
        if (!indented) {
            // Closed before anything is pushed: growing the vector can move its tables and leave
            // this pointer dangling.
            table = nullptr;
            if (w[0] == "expect") {
                for (size_t i = 1; i < w.size(); ++i) {
                    auto eq = w[i].find('=');
                    if (eq == std::string::npos) r.fail("expect needs name=count, not \"" + w[i] + "\"");
                    // "expect tables=3 columns=20" stores two totals, which checkSchema compares
                    // with its own counts.
                    schema.expected[w[i].substr(0, eq)] = r.number(w[i].substr(eq + 1));
                }
            } else if (w[0] == "table") {
                if (w.size() < 4) r.fail("table needs <sql name> <table class> <row class>");
                Table t;
                t.name = w[1];
                t.tableClass = w[2];
                t.rowClass = w[3];
                t.line = r.line;
                // Counts from 1 over "table" entries alone; synctable entries take no number.
                t.ormPosition = ++ormPosition;
                for (size_t i = 4; i < w.size(); ++i) {
                    // The flags may come in any order. "aliases=" is eight characters long, so
                    // "aliases=a,b" leaves "a,b" to be split at the comma.
                    if (w[i] == "novalidate")
                        t.validated = false;
                    else if (w[i] == "local_only")
                        t.localOnly = true;
                    else if (w[i] == "companion")
                        t.companion = true;
                    else if (startsWith(w[i], "aliases="))
                        t.aliases = splitOn(w[i].substr(8), ',');
                    else
                        r.fail("unknown table flag \"" + w[i] + "\"");
                }
                schema.tables.push_back(t);
                table = &schema.tables.back();
            } else if (w[0] == "synctable") {
                if (w.size() < 4) r.fail("synctable needs <sql name> <position> and its columns");
                Table t;
                t.name = w[1];
                // A synctable has no row class and no local columns. The table pointer stays null
                // as well, so an indented line below it is refused.
                t.ormTable = false;
                t.validated = false;
                t.line = r.line;
                t.syncPosition = r.number(w[2]);
                t.syncColumns = r.syncColumns(w, 3);
                schema.tables.push_back(t);
            } else {
                r.fail("unknown entry \"" + w[0] + "\"");
            }
            continue;
        }
        if (!table) r.fail("an indented line must belong to a table");
        // The first word decides the kind of line, so "sync" and "index" cannot serve as column
        // names.
        if (w[0] == "sync") {
            if (w.size() < 2) r.fail("sync needs its position");
            // Position 0 stands for no sync line read so far, and checkSchema later refuses a
            // table that still has it.
            if (table->syncPosition) r.fail("table \"" + table->name + "\" has two sync lines");
            table->syncPosition = r.number(w[1]);
            table->syncColumns = r.syncColumns(w, 2);
        } else if (w[0] == "index") {
            if (w.size() < 3) r.fail("index needs <name> <column> [<column> ...]");
            table->indexes.push_back({w[1], std::vector<std::string>(w.begin() + 2, w.end()), r.line});
        } else {
            if (w.size() < 3) r.fail("a column needs <name> <type> <null|notnull>");
            Column c;
            c.name = w[0];
            c.type = w[1];
            c.line = r.line;
            if (c.type != "text" && c.type != "integer" && c.type != "real" && c.type != "bool")
                r.fail("column \"" + c.name + "\" has unknown type \"" + c.type + "\"");
            if (w[2] == "null")
                c.nullable = true;
            else if (w[2] != "notnull")
                r.fail("column \"" + c.name + "\" must say null or notnull, not \"" + w[2] + "\"");
            // Attributes may follow in any order. The substr offsets are the lengths of the
            // prefixes: "default=true" from 8 is "true", "ref=users" from 4 is "users".
            for (size_t i = 3; i < w.size(); ++i) {
                const auto& f = w[i];
                if (f == "default=uuid")
                    c.clientDefault = "uuid";
                else if (f == "default=false" || f == "default=true")
                    c.constantDefault = f.substr(8);
                else if (f == "check")
                    c.check = true;
                else if (startsWith(f, "ref="))
                    c.references = f.substr(4);
                else if (startsWith(f, "field="))
                    c.field = f.substr(6);
                else if (f == "secret")
                    c.secret = true;
                else
                    r.fail("column \"" + c.name + "\" has unknown attribute \"" + f + "\"");
            }
            // An explicit field= wins; otherwise "user_phone" gets the field userPhone.
            if (c.field.empty()) c.field = camelCase(c.name);
            table->columns.push_back(c);
        }
    }
    return schema;
}

// Goes table by table and counts as it checks, then compares the counts with the expect lines. It
// changes nothing in the schema and returns only if all the rules hold.
void checkSchema(const Schema& schema) {
    auto failAt = [&](int line, const std::string& what) {
        throw SchemaError(schema.path + ":" + std::to_string(line) + ": " + what);
    };
    // The keys are the names an expect line can use, and a key appears with its first count.
    std::map<std::string, long> counted;
    std::set<std::string> tableNames;
    std::set<std::string> classNames;
    std::set<int> syncPositions;
    for (const auto& t : schema.tables) {
        if (!isSnakeName(t.name)) failAt(t.line, "bad table name \"" + t.name + "\"");
        if (!tableNames.insert(t.name).second) failAt(t.line, "table \"" + t.name + "\" is declared twice");
        if (t.syncPosition <= 0)
            failAt(t.line, "table \"" + t.name + "\" has no place in the sync schema (a sync line)");
        if (!syncPositions.insert(t.syncPosition).second)
            failAt(t.line, "sync position " + std::to_string(t.syncPosition) + " of \"" + t.name + "\" is taken twice");
        ++counted["sync_tables"];
        counted["indexes"] += long(t.indexes.size());
        if (t.localOnly) ++counted["local_only"];
        std::set<std::string> syncNames;
        for (const auto& c : t.syncColumns) {
            if (c.name == "id") failAt(t.line, "the sync schema never lists \"id\" (table \"" + t.name + "\")");
            if (!syncNames.insert(c.name).second)
                failAt(t.line, "sync column \"" + c.name + "\" of \"" + t.name + "\" is listed twice");
        }
        // Index names are unique per table: a second CREATE INDEX IF NOT EXISTS of a taken name
        // would silently make nothing.
        std::set<std::string> indexNames;
        for (const auto& ix : t.indexes) {
            if (!isSnakeName(ix.name)) failAt(ix.line, "bad index name \"" + ix.name + "\" of \"" + t.name + "\"");
            if (!indexNames.insert(ix.name).second)
                failAt(ix.line, "index \"" + ix.name + "\" of \"" + t.name + "\" is declared twice");
            std::set<std::string> keyColumns;
            for (const auto& column : ix.columns) {
                // Checked against the sync columns, because a table without an ORM class has no
                // others. "id" is allowed by name, since it is never listed there.
                if (column != "id" && !syncNames.count(column))
                    failAt(ix.line, "index \"" + ix.name + "\" of \"" + t.name + "\" is on \"" + column +
                                        "\", which is not a column of the table");
                if (!keyColumns.insert(column).second)
                    failAt(ix.line, "index \"" + ix.name + "\" of \"" + t.name + "\" names \"" + column + "\" twice");
            }
            if (ix.columns.size() > 1) ++counted["multi_column_indexes"];
        }
        // The rules below concern row classes and local columns, which a sync-only table does not
        // have.
        if (!t.ormTable) continue;

        ++counted["tables"];
        if (!isIdentifier(t.tableClass) || !isIdentifier(t.rowClass))
            failAt(t.line, "bad class names of \"" + t.name + "\"");
        if (t.rowClass != t.tableClass + "Data")
            failAt(t.line, "row class of \"" + t.name + "\" must be its table class followed by Data");
        if (!classNames.insert(t.tableClass).second) failAt(t.line, "table class " + t.tableClass + " is used twice");
        if (t.validated) ++counted["validated"];
        if (t.companion) ++counted["companions"];
        if (!t.aliases.empty()) ++counted["aliasable"];
        // The empty test comes first and guards the accesses to columns[0].
        if (t.columns.empty() || t.columns[0].name != "id" || t.columns[0].type != "text" || t.columns[0].nullable ||
            t.columns[0].clientDefault != "uuid")
            failAt(t.line, "the first column of \"" + t.name + "\" must be: id text notnull default=uuid");

        std::set<std::string> columnNames;
        std::set<std::string> fieldNames;
        for (const auto& c : t.columns) {
            const std::string where = "column \"" + t.name + "\".\"" + c.name + "\"";
            if (!isSnakeName(c.name)) failAt(c.line, "bad name of " + where);
            if (!columnNames.insert(c.name).second) failAt(c.line, where + " is declared twice");
            if (!isIdentifier(c.field) || !fieldNames.insert(c.field).second)
                failAt(c.line, "field name \"" + c.field + "\" of " + where + " is not a new identifier");
            ++counted["columns"];
            ++counted[c.type == "bool" ? "boolean" : c.type];
            if (c.nullable) ++counted["nullable"];
            if (c.field != camelCase(c.name)) ++counted["field_exceptions"];
            if (c.check && !c.references.empty())
                failAt(c.line, where + " has two constraints; a column has at most one");
            if ((c.type == "bool") != c.check)
                failAt(c.line, where + (c.check ? " is not a boolean but has the 0/1 check"
                                                : " is a boolean without the 0/1 check"));
            if (c.check) ++counted["checks"];
            if (!c.references.empty()) {
                ++counted["references"];
                // Looked up in the whole schema, so a column may refer to a table declared further
                // down.
                const Table* target = schema.find(c.references);
                if (!target || !target->ormTable)
                    failAt(c.line, where + " references \"" + c.references + "\", which is no table");
                if (c.type != "text") failAt(c.line, where + " references a table but is not text");
            }
            if (!c.clientDefault.empty() && !c.constantDefault.empty())
                failAt(c.line, where + " has two defaults; a column has at most one");
            if (!c.clientDefault.empty()) {
                ++counted["client_defaults"];
                if (c.type != "text") failAt(c.line, where + " takes a UUID default but is not text");
            }
            if (!c.constantDefault.empty()) {
                ++counted[c.constantDefault == "true" ? "default_true" : "default_false"];
                if (c.type != "bool") failAt(c.line, where + " has a constant default but is not a boolean");
            }
        }

        // The sync entry lists the same columns less "id", each under the type map.
        for (const auto& c : t.columns) {
            if (c.name == "id") continue;
            auto it = std::find_if(t.syncColumns.begin(), t.syncColumns.end(),
                                   [&](const SyncColumn& s) { return s.name == c.name; });
            if (it == t.syncColumns.end())
                failAt(c.line, "column \"" + t.name + "\".\"" + c.name + "\" is missing from the sync schema");
            if (it->type != syncTypeOf(c.type))
                failAt(c.line, "column \"" + t.name + "\".\"" + c.name + "\" is " + c.type +
                                   " locally, so its sync type is " + syncTypeOf(c.type) + ", not " + it->type);
        }
        // The opposite direction of the loop above; together they make both lists name the same
        // columns.
        for (const auto& s : t.syncColumns)
            if (!columnNames.count(s.name))
                failAt(t.line, "sync column \"" + t.name + "\".\"" + s.name + "\" is not a column of the table");
    }
    // The positions are distinct and positive, so n of them without a gap are exactly 1 to n. For
    // 1, 2 and 4 the loop runs to 3 and finds 3 missing.
    for (int p = 1; p <= int(syncPositions.size()); ++p)
        if (!syncPositions.count(p))
            throw SchemaError(schema.path + ": sync positions must run from 1 without gaps; " + std::to_string(p) +
                              " is missing");

    // A name that was never counted has the total 0, so "local_only=0" can be promised, while a
    // misspelled name with another value fails.
    for (const auto& [name, value] : schema.expected) {
        const long got = counted.count(name) ? counted.at(name) : 0;
        if (got != value)
            throw SchemaError(schema.path + ": expected " + name + "=" + std::to_string(value) +
                              " but the tables give " + std::to_string(got));
    }
    for (const char* must : {"tables", "columns", "references", "checks", "indexes"})
        if (!schema.expected.count(must))
            throw SchemaError(schema.path + ": the expect lines must state " + std::string(must));
}

}  // namespace schema_gen
