// Row classes, companions and row mappers of every table.
#include "emit.h"

#include <cctype>
#include <set>
#include <sstream>

namespace schema_gen {
namespace {

// Number of .cpp files the row code is spread over. It also decides the generated file names,
// rows_1.cpp to rows_4.cpp, so whatever lists those files must change with it.
constexpr int kRowSourceFiles = 4;

// Any type other than the three named ones becomes bool. A new schema type needs its own branch
// here and in `kindWord`, or it would be treated as a boolean without an error.
std::string cppType(const std::string& type) {
    if (type == "text") return "QString";
    if (type == "integer") return "qint64";
    if (type == "real") return "double";
    return "bool";
}

// The word that completes the names of the called readers: "Text" gives `requiredText` and `text`
// in `fromRow`, and `jsonText` in `fromJson`.
std::string kindWord(const std::string& type) {
    if (type == "text") return "Text";
    if (type == "integer") return "Integer";
    if (type == "real") return "Real";
    return "Boolean";
}

// How a row stores a column: a nullable integer is `std::optional<qint64>`, a required one
// `Required<qint64>`. The wrapper is why `fieldValue` adds `.get()` for required columns.
std::string fieldType(const Column& c) {
    return c.nullable ? "std::optional<" + cppType(c.type) + ">" : "Required<" + cppType(c.type) + ">";
}

// Optionals and text are returned by reference to avoid a copy, the small number and bool types by
// value. The `Required` wrapper does not show in the getter's type.
std::string getterType(const Column& c) {
    if (c.nullable) return "const std::optional<" + cppType(c.type) + ">&";
    return c.type == "text" ? "const QString&" : cppType(c.type);
}

// The outer `Value` says whether the field is present at all and the inner optional whether it is
// null, so a companion can tell "left out" from "set to null".
std::string companionType(const Column& c) {
    return c.nullable ? "Value<std::optional<" + cppType(c.type) + ">>" : "Value<" + cppType(c.type) + ">";
}

// The field's value as a SqlValue expression.
std::string fieldValue(const Column& c) {
    return c.nullable ? "SqlValue(f_." + cppMember(c.field) + ")" : "SqlValue(f_." + cppMember(c.field) + ".get())";
}

// A QStringLiteral expression for the generated code; `cppString` supplies the quotes.
std::string q(const std::string& s) { return "QStringLiteral(" + cppString(s) + ")"; }

// Stops a column's getter from colliding with a member that the emitters below write into every
// class. Fields are compared by their schema name, before `cppMember` changes it. A member added
// to the generated classes must be added to this set too. The first clash throws, with the
// column's line in the schema.
void checkMemberNames(const Schema& schema) {
    static const std::set<std::string> taken = {"fields",     "toColumns", "toJson",   "toJsonText",   "toString",
                                                "hashCode",   "copyWith",  "fromJson", "fromJsonText", "fromRow",
                                                "definition", "Fields",    "Table",    "rowid",        "kClassName"};
    for (const Table* t : schema.ormTables())
        for (const auto& c : t->columns)
            if (taken.count(c.field))
                throw SchemaError(schema.path + ":" + std::to_string(c.line) + ": the field name \"" + c.field +
                                  "\" is taken by a member of every row class");
}

// Writes the declaration of one row class into the header. Its getters and `copyWith` are complete
// here; the members that are only declared get their bodies from `emitRowSource`, so a signature
// changed in one place must be changed in the other.
void emitRowClass(const Table& t, std::ostream& h) {
    const std::string& cls = t.rowClass;
    h << "// A row of \"" << t.name << "\".\n"
      << "class " << cls << " {\n"
      << "public:\n"
      << "    using Table = " << t.tableClass << ";\n"
      << "    static constexpr const char* kClassName = " << cppString(cls) << ";\n\n"
      << "    // Every field, in column order. Required ones must be given; optional ones left out are null.\n"
      << "    struct Fields {\n";
    // The order of these members is a contract: `fromRow` and `fromJson` fill `Fields` by
    // position, in the same column order. Optional members get `{}` so that they may be left out;
    // required ones get no initialiser.
    for (const auto& c : t.columns)
        h << "        " << fieldType(c) << " " << cppMember(c.field) << (c.nullable ? "{}" : "") << ";\n";
    h << "        friend bool operator==(const Fields&, const Fields&) = default;\n"
      << "    };\n\n"
      << "    explicit " << cls << "(Fields fields) : f_(std::move(fields)) {}\n"
      << "    static const TableDef& definition();\n"
      << "    // The row of a result row; with a prefix the labels read \"<prefix>.<column>\".\n"
      << "    static " << cls
      << " fromRow(const ResultRow& row, const std::optional<QString>& tablePrefix = std::nullopt);\n";
    // The same name test guards the bodies in `emitRowSource`. If the two differed, the readers
    // would be declared without a definition or defined without a declaration.
    if (t.name == "reminders") {
        h << "    // Strict reader of the map toJson gives: each key in its own kind; required keys present.\n"
          << "    static " << cls << " fromJson(const nlohmann::json& object);\n"
          << "    static " << cls << " fromJsonText(const QString& text);\n";
    }
    h << "\n";
    for (const auto& c : t.columns)
        h << "    " << getterType(c) << " " << cppMember(c.field) << "() const { return f_." << cppMember(c.field)
          << "; }\n";
    // `copyWith` is a template, so its body has to be in the header. It changes a copy of the
    // fields, and the row it is called on stays as it was.
    h << "\n    const Fields& fields() const { return f_; }\n"
      << "    // A new row: this one's fields, changed by `change(Fields&)`.\n"
      << "    template <typename Change>\n"
      << "    " << cls << " copyWith(Change&& change) const\n"
      << "    {\n        Fields changed = f_;\n        change(changed);\n        return " << cls
      << "(std::move(changed));\n    }\n\n"
      << "    // Column name to typed value, in column order; with nullToAbsent a null optional field is left out.\n"
      << "    ColumnMap toColumns(bool nullToAbsent) const;\n"
      << "    // Field name to value, every field in field order, nulls included.\n"
      << "    nlohmann::ordered_json toJson() const;\n"
      << "    QString toJsonText() const;\n"
      << "    QString toString() const;\n"
      << "    size_t hashCode() const;\n"
      << "    friend bool operator==(const " << cls << "&, const " << cls << "&) = default;\n\n"
      << "private:\n    Fields f_;\n};\n\n"
      << "inline size_t qHash(const " << cls
      << "& row, size_t seed = 0) { return qHashMulti(seed, row.hashCode()); }\n\n";
}

// Writes the companion class of a table, named after the table class: `Xyz` gives `XyzCompanion`.
// Hash and comparison both go through `toColumns`, so two companions with the same present entries
// are equal whatever the order of those entries.
void emitCompanionClass(const Table& t, std::ostream& h) {
    const std::string cls = t.tableClass + "Companion";
    h << "// A partial row of \"" << t.name << "\": each field absent or present.\n"
      << "class " << cls << " {\n"
      << "public:\n"
      << "    using Table = " << t.tableClass << ";\n"
      << "    static constexpr const char* kClassName = " << cppString(cls) << ";\n\n"
      << "    struct Fields {\n";
    // Every member has `{}`, required columns included, so that a companion can be built with just
    // some of its fields.
    for (const auto& c : t.columns) h << "        " << companionType(c) << " " << cppMember(c.field) << "{};\n";
    // An extra member that no column stands for. This is why `checkMemberNames` refuses a column
    // field called "rowid".
    h << "        Value<qint64> rowid{};\n"
      << "    };\n\n"
      << "    " << cls << "() = default;\n"
      << "    explicit " << cls << "(Fields fields) : f_(std::move(fields)) {}\n\n";
    for (const auto& c : t.columns)
        h << "    const " << companionType(c) << "& " << cppMember(c.field) << "() const { return f_."
          << cppMember(c.field) << "; }\n";
    h << "    const Value<qint64>& rowid() const { return f_.rowid; }\n"
      << "    const Fields& fields() const { return f_; }\n\n"
      << "    // The present fields only, present nulls as nulls; nullToAbsent changes nothing. A present\n"
      << "    // rowid is entered as \"rowid\".\n"
      << "    ColumnMap toColumns(bool nullToAbsent = false) const;\n"
      << "    QString toString() const;\n"
      << "    size_t hashCode() const { return unorderedHash(toColumns()); }\n"
      << "    // Equal column maps, in any order.\n"
      << "    friend bool operator==(const " << cls << "& a, const " << cls
      << "& b) { return a.toColumns().sameEntries(b.toColumns()); }\n\n"
      << "private:\n    Fields f_;\n};\n\n"
      << "inline size_t qHash(const " << cls
      << "& companion, size_t seed = 0) { return qHashMulti(seed, companion.hashCode()); }\n\n";
}

// Writes the bodies for one table: the row class first, then its companion if it has one. Each
// generated method walks the columns in schema order, so columns, JSON and text all list the
// fields alike.
void emitRowSource(const Table& t, std::ostream& s) {
    const std::string& cls = t.rowClass;
    s << "// " << cls << "\n\n"
      << "const TableDef& " << cls << "::definition() { return " << t.tableClass << "::definition(); }\n\n"
      << cls << " " << cls << "::fromRow(const ResultRow& row, const std::optional<QString>& tablePrefix)\n{\n"
      << "    const RowReader r(definition(), row, tablePrefix);\n"
      << "    return " << cls << "(Fields{\n";
    // The index is the column's place in the table definition, and the line's position picks the
    // member of `Fields`. Both come from `i`, so skipping or reordering a column here would put
    // values into the wrong members.
    for (size_t i = 0; i < t.columns.size(); ++i) {
        const Column& c = t.columns[i];
        // A required text column at index 0 gives `r.requiredText(0),` and a nullable integer at
        // index 2 gives `r.integer(2),`. The nullable form is the kind word with its first letter
        // in lower case.
        s << "        r." << (c.nullable ? "" : "required")
          << (c.nullable ? std::string(1, char(std::tolower(kindWord(c.type)[0]))) + kindWord(c.type).substr(1)
                         : kindWord(c.type))
          << "(" << i << "),\n";
    }
    s << "    });\n}\n\n";

    s << "ColumnMap " << cls << "::toColumns(bool nullToAbsent) const\n{\n"
      << "    ColumnMap m;\n";
    // Without a nullable column the generated body does not use its parameter, and the `(void)`
    // line below keeps the compiler from warning about that.
    bool usesFlag = false;
    for (const auto& c : t.columns) {
        if (c.nullable) {
            usesFlag = true;
            // The four spaces after the line break join the four that start the insert line, so
            // the insert is indented under its `if`. Required columns have no test and are always
            // inserted.
            s << "    if (!nullToAbsent || f_." << cppMember(c.field) << ")\n    ";
        }
        // Keyed by the column name, while the JSON and text forms below use the field name. The
        // two may differ, so they are not interchangeable.
        s << "    m.insert(" << q(c.name) << ", " << fieldValue(c) << ");\n";
    }
    if (!usesFlag) s << "    (void)nullToAbsent;\n";
    s << "    return m;\n}\n\n";

    s << "nlohmann::ordered_json " << cls << "::toJson() const\n{\n"
      << "    auto j = nlohmann::ordered_json::object();\n";
    for (const auto& c : t.columns) s << "    putJson(j, " << cppString(c.field) << ", " << fieldValue(c) << ");\n";
    s << "    return j;\n}\n\n"
      << "QString " << cls << "::toJsonText() const\n{\n"
      << "    return QString::fromStdString(toJson().dump());\n}\n\n";

    s << "QString " << cls << "::toString() const\n{\n"
      << "    return TextForm(kClassName)\n";
    // A secret column passes an extra `true` to the text form. The companion's `toString` does the
    // same, so both have to keep the flag for a secret to be treated alike in each.
    for (const auto& c : t.columns)
        s << "        .field(" << cppString(c.field) << ", " << fieldValue(c) << (c.secret ? ", true" : "") << ")\n";
    s << "        .done();\n}\n\n";

    s << "size_t " << cls << "::hashCode() const\n{\n"
      << "    return FieldHash()\n";
    // Takes in the same fields that the defaulted comparison covers; a column left out here would
    // still count for equality.
    for (const auto& c : t.columns) s << "        .add(f_." << cppMember(c.field) << ")\n";
    s << "        .value();\n}\n\n";

    if (t.name == "reminders") {
        s << cls << " " << cls << "::fromJson(const nlohmann::json& o)\n{\n"
          << "    return " << cls << "(Fields{\n";
        for (const auto& c : t.columns) {
            // For example `jsonInteger(o, "count")` for an integer field named count. Nullable
            // fields use that result directly, required ones wrap it in `jsonRequired`, which is
            // also given the class and field name.
            const std::string read = "json" + kindWord(c.type) + "(o, " + cppString(c.field) + ")";
            if (c.nullable)
                s << "        " << read << ",\n";
            else
                s << "        jsonRequired(" << read << ", kClassName, " << cppString(c.field) << "),\n";
        }
        // The last argument of `parse` turns exceptions off, so bad text comes back as a discarded
        // value. The generated code tests for that and throws its own `JsonFieldError` instead of
        // the library's error.
        s << "    });\n}\n\n"
          << cls << " " << cls << "::fromJsonText(const QString& text)\n{\n"
          << "    const auto parsed = nlohmann::json::parse(text.toStdString(), nullptr, false);\n"
          << "    if (parsed.is_discarded())\n"
          << "        throw JsonFieldError(QStringLiteral(\"" << cls
          << " cannot be read from text that is not JSON\"));\n"
          << "    return fromJson(parsed);\n}\n\n";
    }

    // Matches the condition in `emitRows` under which the class is declared; both read the table's
    // `companion` flag.
    if (t.companion) {
        const std::string comp = t.tableClass + "Companion";
        // The parameter has no name because the flag changes nothing for a companion: whether a
        // field is entered depends on its presence alone.
        s << "ColumnMap " << comp << "::toColumns(bool) const\n{\n    ColumnMap m;\n";
        // Absent fields are skipped and present ones are entered whatever they hold, so a present
        // null reaches the map as a null.
        for (const auto& c : t.columns)
            s << "    if (f_." << cppMember(c.field) << ".present())\n        m.insert(" << q(c.name)
              << ", SqlValue(f_." << cppMember(c.field) << ".get()));\n";
        s << "    if (f_.rowid.present())\n        m.insert(QStringLiteral(\"rowid\"), SqlValue(f_.rowid.get()));\n"
          << "    return m;\n}\n\n";
        s << "QString " << comp << "::toString() const\n{\n    return TextForm(kClassName)\n";
        // Unlike `toColumns`, this passes every field on, absent ones too, and leaves their
        // rendering to `companionValue` and `companionField`.
        for (const auto& c : t.columns)
            s << "        .companionField(" << cppString(c.field) << ", companionValue(f_." << cppMember(c.field) << ")"
              << (c.secret ? ", true" : "") << ")\n";
        s << "        .companionField(\"rowid\", companionValue(f_.rowid))\n        .done();\n}\n\n";
    }
}

}  // namespace

// Checks the names before writing anything, so a clash leaves `files` without any row file. It
// then builds one header with all classes and a fixed number of sources with their bodies.
void emitRows(const Schema& schema, Files& files) {
    checkMemberNames(schema);
    const auto tables = schema.ormTables();
    std::ostringstream h;
    h << generatedOpening(true, {"#include \"database/schema/row_support.h\"", "", "#include <QHashFunctions>",
                                 "#include <QString>", "#include <optional>"})
      << "\n";
    // The row classes name their table class just as an alias, so a forward declaration is enough
    // and the header need not include the table definitions. The sources include them.
    for (const Table* t : tables) h << "class " << t->tableClass << ";\n";
    h << "\n";
    for (const Table* t : tables) {
        emitRowClass(*t, h);
        if (t->companion) emitCompanionClass(*t, h);
    }
    // Closes the namespace that `generatedOpening` opened; each source file needs the same line
    // below.
    h << "}  // namespace database\n";
    files["rows.h"] = h.str();

    std::ostringstream parts[kRowSourceFiles];
    for (auto& s : parts)
        s << generatedOpening(false, {"#include \"database/generated/schema_tables.h\"", "", "#include <nlohmann/json.hpp>"})
          << "\n";
    // Deals the tables out in turn: tables 0, 4 and 8 go to rows_1.cpp, table 1 to rows_2.cpp.
    // Adding a table in the middle of the schema therefore moves those after it to another file.
    for (size_t i = 0; i < tables.size(); ++i) emitRowSource(*tables[i], parts[i % kRowSourceFiles]);
    // All four files are written even when there are fewer than four tables; the spare ones hold
    // just the opening and the closing brace. The set of file names thus does not depend on the
    // schema.
    for (int i = 0; i < kRowSourceFiles; ++i) {
        parts[i] << "}  // namespace database\n";
        files["rows_" + std::to_string(i + 1) + ".cpp"] = parts[i].str();
    }
}

}  // namespace schema_gen
