#pragma once
// The generic pieces the generated row classes, companions and row mappers are made of.
#include "core/foundation/errors.h"
#include "database/schema/column_map.h"
#include "database/schema/schema_model.h"
#include "database/schema/sql_value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <concepts>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace database {

// A field that must be given when its row is built: it has no default and no null.
template <typename T>
class Required {
public:
    Required() = delete;
    template <typename U>
    requires std::constructible_from<T, U&&> &&(!std::same_as<std::remove_cvref_t<U>, Required>)Required(U&& value)
        : value_(std::forward<U>(value)) {}
    operator const T&() const { return value_; }
    const T& get() const { return value_; }
    friend bool operator==(const Required&, const Required&) = default;

private:
    T value_;
};

// A companion field: absent, or present with a value (for a nullable column the value
// may itself be null).
template <typename T>
class Value {
public:
    Value() = default;
    static Value absent() { return Value(); }
    template <typename U>
    requires std::constructible_from<T, U&&> &&(!std::same_as<std::remove_cvref_t<U>, Value>)Value(U&& value)
        : value_(std::in_place, std::forward<U>(value)) {}
    bool present() const { return value_.has_value(); }
    const T& get() const { return *value_; }
    friend bool operator==(const Value&, const Value&) = default;

private:
    std::optional<T> value_;
};

// A row, or a companion, that may be written to the table Table.
template <typename T, typename Table>
concept InsertableOf = std::same_as<typename T::Table, Table> && requires(const T& value) {
    { value.toColumns(true) } -> std::same_as<ColumnMap>;
    { value.toString() } -> std::same_as<QString>;
};

// The labels of a query's result columns, shared by all its rows.
class ResultLabels {
public:
    explicit ResultLabels(const QStringList& labels);
    int indexOf(const QString& label) const { return index_.value(label, -1); }
    const QStringList& labels() const { return labels_; }
    // Where each column of the table stands under "<keyPrefix><column>", -1 where it does not;
    // worked out once per table and prefix for all rows of the query.
    const std::vector<int>& columnIndexes(const TableDef& table, const QString& keyPrefix) const;

private:
    struct Placement {
        const TableDef* table;
        QString keyPrefix;
        std::vector<int> indexes;
    };
    QStringList labels_;
    QHash<QString, int> index_;
    mutable std::mutex mutex_;
    mutable std::vector<std::unique_ptr<Placement>> placements_;
};

// One result row: label to raw value (null, integer, real or text).
class ResultRow {
public:
    ResultRow(std::shared_ptr<const ResultLabels> labels, std::vector<SqlValue> values);
    // A row of its own labels, for small uses and tests.
    static ResultRow of(std::initializer_list<std::pair<QString, SqlValue>> entries);

    // nullptr when the row has no such label.
    const SqlValue* find(const QString& label) const;
    const ResultLabels& labels() const { return *labels_; }
    const std::vector<SqlValue>& values() const { return values_; }

private:
    std::shared_ptr<const ResultLabels> labels_;
    std::vector<SqlValue> values_;
};

// A result row that cannot become a typed row: a required value missing or null, or a
// value that cannot be read as its column's kind. Ends the whole query.
class RowMappingError : public core::AppException {
public:
    using core::AppException::AppException;
    QString typeName() const override { return QStringLiteral("RowMappingError"); }
    QString text() const override { return QStringLiteral("RowMappingError: ") + message(); }
};

// Reads the columns of one table from a result row, under "prefix.column" labels
// (bare names without a prefix; ".column" for an empty one).
class RowReader {
public:
    RowReader(const TableDef& table, const ResultRow& row, const std::optional<QString>& tablePrefix);

    std::optional<QString> text(int column) const;
    std::optional<qint64> integer(int column) const;
    std::optional<double> real(int column) const;
    std::optional<bool> boolean(int column) const;

    QString requiredText(int column) const { return required(column, text(column)); }
    qint64 requiredInteger(int column) const { return required(column, integer(column)); }
    double requiredReal(int column) const { return required(column, real(column)); }
    bool requiredBoolean(int column) const { return required(column, boolean(column)); }

    // Whether any column of the table holds a non-null value: the missing side of an
    // outer join holds none.
    bool hasAnyValue() const;

private:
    const SqlValue* raw(int column) const;
    QString label(int column) const;
    [[noreturn]] void fail(int column, const QString& why) const;
    template <typename T>
    T required(int column, std::optional<T>&& value) const {
        if (!value) fail(column, QStringLiteral("is required but the result row holds no value for it"));
        return std::move(*value);
    }

    const TableDef& table_;
    const ResultRow& row_;
    QString keyPrefix_;
    const std::vector<int>& indexes_;
};

// Builds the text form "ClassName(field: value, ...)".
class TextForm {
public:
    explicit TextForm(const char* className);
    TextForm& field(const char* name, const SqlValue& value, bool secret = false);
    // A companion field: "Value.absent()" or "Value(<value>)".
    TextForm& companionField(const char* name, const std::optional<SqlValue>& value, bool secret = false);
    QString done();

private:
    QString text_;
    bool first_ = true;
};

// A companion field as the text form shows it: nullopt when absent.
template <typename T>
std::optional<SqlValue> companionValue(const Value<T>& value) {
    return value.present() ? std::optional<SqlValue>(SqlValue(value.get())) : std::nullopt;
}

// Order-dependent combination of field hashes.
class FieldHash {
public:
    explicit FieldHash(size_t seed = 0) : hash_(seed) {}
    template <typename T>
    FieldHash& add(const T& value) {
        hash_ = combine(hash_, hashOne(value));
        return *this;
    }
    size_t value() const { return hash_; }

    static size_t combine(size_t seed, size_t h) {
        return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
    }

private:
    static size_t hashOne(const QString& v) { return qHash(v); }
    static size_t hashOne(qint64 v) { return qHash(v); }
    static size_t hashOne(bool v) { return qHash(v); }
    static size_t hashOne(double v) { return qHash(v); }
    template <typename T>
    static size_t hashOne(const Required<T>& v) {
        return hashOne(v.get());
    }
    template <typename T>
    static size_t hashOne(const std::optional<T>& v) {
        return v ? combine(1, hashOne(*v)) : 0;
    }
    size_t hash_;
};

// Hash of a column map that does not depend on the order of its entries.
size_t unorderedHash(const ColumnMap& columns);

// The JSON value of a typed value: text, integer, real (kept real), boolean or null.
void putJson(nlohmann::ordered_json& object, const char* key, const SqlValue& value);
// Readers of a JSON object that take each value only in its own kind; a missing key or a
// null reads as nullopt. A value of another kind throws JsonFieldError.
std::optional<QString> jsonText(const nlohmann::json& object, const char* key);
std::optional<qint64> jsonInteger(const nlohmann::json& object, const char* key);
std::optional<double> jsonReal(const nlohmann::json& object, const char* key);
std::optional<bool> jsonBoolean(const nlohmann::json& object, const char* key);
template <typename T>
T jsonRequired(std::optional<T>&& value, const char* className, const char* key);
void throwJsonMissing(const char* className, const char* key);

// A JSON map that a row cannot be read from.
class JsonFieldError : public core::AppException {
public:
    using core::AppException::AppException;
    QString typeName() const override { return QStringLiteral("JsonFieldError"); }
    QString text() const override { return QStringLiteral("JsonFieldError: ") + message(); }
};

template <typename T>
T jsonRequired(std::optional<T>&& value, const char* className, const char* key) {
    if (!value) throwJsonMissing(className, key);
    return std::move(*value);
}

}  // namespace database
