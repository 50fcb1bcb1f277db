/*
 * Turns query results into typed column values, and typed values into text, JSON and hashes. One
 * set of result labels is shared by the rows; a reader asks it once where its table's columns
 * stand and then reaches each value by index. Every typed read first goes through the same null
 * and missing check, so absence comes back as nullopt and only the required readers make it an
 * error. The JSON readers follow the same pattern but convert far less between kinds, and both
 * sides report a bad value by throwing.
 */
#include "database/schema/row_support.h"

#include "core/foundation/secrets.h"
#include "database/schema/text_form.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace database {

ResultLabels::ResultLabels(const QStringList& labels) : labels_(labels) {
    for (int i = 0; i < labels_.size(); ++i) index_.insert(labels_[i], i);  // a repeated label reads its last column
}

// Looks the placement up by table address and prefix, and builds it on the first request. The lock
// covers both steps because rows sharing these labels may be read from several threads. For the
// prefix "t." a column "id" is sought as "t.id".
const std::vector<int>& ResultLabels::columnIndexes(const TableDef& table, const QString& keyPrefix) const {
    const std::lock_guard lock(mutex_);
    for (const auto& p : placements_)
        if (p->table == &table && p->keyPrefix == keyPrefix) return p->indexes;
    auto placement = std::make_unique<Placement>(Placement{&table, keyPrefix, {}});
    for (const auto& column : table.columns)
        placement->indexes.push_back(indexOf(keyPrefix + QString::fromUtf8(column.name)));
    // Each placement lives behind its own pointer, so the references already handed out stay valid
    // when this vector grows. A stored placement is never changed, which lets readers use it after
    // the lock is released.
    placements_.push_back(std::move(placement));
    return placements_.back()->indexes;
}

ResultRow::ResultRow(std::shared_ptr<const ResultLabels> labels, std::vector<SqlValue> values)
    : labels_(std::move(labels)),
      values_(std::move(values)) {
    // Evens the values out to one per label: a short row gains nulls, a long one loses its tail.
    // Any index the labels give is therefore valid in values_, and find and raw rely on that
    // without checking. The labels pointer must not be null.
    values_.resize(size_t(labels_->labels().size()));
}

ResultRow ResultRow::of(std::initializer_list<std::pair<QString, SqlValue>> entries) {
    QStringList labels;
    std::vector<SqlValue> values;
    for (const auto& [label, value] : entries) {
        labels << label;
        values.push_back(value);
    }
    return ResultRow(std::make_shared<const ResultLabels>(labels), std::move(values));
}

const SqlValue* ResultRow::find(const QString& label) const {
    const int at = labels_->indexOf(label);
    return at < 0 ? nullptr : &values_[size_t(at)];
}

// Keeps references to the table, the row and the row's label placement, so all of them must
// outlive the reader. keyPrefix_ must stay declared before indexes_, whose initialiser reads it.
RowReader::RowReader(const TableDef& table, const ResultRow& row, const std::optional<QString>& tablePrefix)
    : table_(table),
      row_(row),
      keyPrefix_(tablePrefix ? *tablePrefix + u'.' : QString()),
      indexes_(row.labels().columnIndexes(table, keyPrefix_)) {}

QString RowReader::label(int column) const {
    return keyPrefix_ + QString::fromUtf8(table_.columns[size_t(column)].name);
}

// Folds a missing label and a stored null into one nullptr, so no typed reader has to tell them
// apart.
const SqlValue* RowReader::raw(int column) const {
    const int at = indexes_[size_t(column)];
    if (at < 0) return nullptr;
    const SqlValue& value = row_.values()[size_t(at)];
    return value.isNull() ? nullptr : &value;
}

void RowReader::fail(int column, const QString& why) const {
    const ColumnDef& c = table_.columns[size_t(column)];
    // The four texts go in through a single arg call, so a "%1" inside a quoted value is not taken
    // for a placeholder.
    throw RowMappingError(QStringLiteral("Column \"%1\".\"%2\" (label \"%3\") %4")
                              .arg(QString::fromUtf8(table_.name), QString::fromUtf8(c.name), label(column), why));
}

// Accepts every kind: a value that is not text is given in its text form instead of failing.
std::optional<QString> RowReader::text(int column) const {
    const SqlValue* v = raw(column);
    if (!v) return std::nullopt;
    return v->kind() == SqlValue::Kind::Text ? v->toText() : valueText(*v);
}

std::optional<qint64> RowReader::integer(int column) const {
    const SqlValue* v = raw(column);
    if (!v) return std::nullopt;
    switch (v->kind()) {
        case SqlValue::Kind::Integer:
            return v->toInteger();
        case SqlValue::Kind::Boolean:
            return v->toBool() ? 1 : 0;
        case SqlValue::Kind::Real: {
            const double d = v->toReal();
            // The bound is 2^63. NaN, infinities and larger magnitudes must be refused before the
            // cast, whose result would be undefined for them.
            if (!std::isfinite(d) || std::fabs(d) >= 9.2233720368547758e18)
                fail(column, QStringLiteral("holds the real %1, which no integer can hold").arg(realText(d)));
            // Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
            return qint64(std::trunc(d));
        }
        case SqlValue::Kind::Text: {
            bool ok = false;
            // Surrounding blanks are allowed, so " 42 " gives 42; "4.5", an empty text or a number
            // beyond 64 bits fails.
            const qint64 n = v->toText().trimmed().toLongLong(&ok);
            if (!ok) fail(column, QStringLiteral("holds the text \"%1\", which is not an integer").arg(v->toText()));
            return n;
        }
        case SqlValue::Kind::Null:
            break;
    }
    return std::nullopt;
}

std::optional<double> RowReader::real(int column) const {
    const SqlValue* v = raw(column);
    if (!v) return std::nullopt;
    switch (v->kind()) {
        case SqlValue::Kind::Real:
            return v->toReal();
        case SqlValue::Kind::Integer:
            return double(v->toInteger());
        case SqlValue::Kind::Boolean:
        case SqlValue::Kind::Text:
            // Stricter than integer(): even the text "1.5" is refused here. fail never returns, so
            // control does not run on into the null case.
            fail(column, QStringLiteral("holds the %1 %2, which is not a number")
                             .arg(QString::fromUtf8(sqlValueKindName(v->kind())), valueText(*v)));
        case SqlValue::Kind::Null:
            break;
    }
    return std::nullopt;
}

std::optional<bool> RowReader::boolean(int column) const {
    const SqlValue* v = raw(column);
    if (!v) return std::nullopt;
    switch (v->kind()) {
        case SqlValue::Kind::Boolean:
            return v->toBool();
        case SqlValue::Kind::Integer:
            return v->toInteger() != 0;
        case SqlValue::Kind::Real:
            return v->toReal() != 0.0;
        case SqlValue::Kind::Text:
            return true;  // any text, "0" included
        case SqlValue::Kind::Null:
            break;
    }
    return std::nullopt;
}

// Throws nothing, so a caller can use it to skip an unmatched join side before the required
// readers would fail on it.
bool RowReader::hasAnyValue() const {
    for (size_t i = 0; i < table_.columns.size(); ++i)
        if (raw(int(i))) return true;
    return false;
}

TextForm::TextForm(const char* className) : text_(QString::fromUtf8(className) + u'(') {}

TextForm& TextForm::field(const char* name, const SqlValue& value, bool secret) {
    if (!first_) text_ += QStringLiteral(", ");
    first_ = false;
    // A null secret is shown as null, not masked, so the text still tells whether the secret is
    // set.
    text_ += QString::fromUtf8(name) + QStringLiteral(": ") +
             (secret && !value.isNull() ? core::kSecretMask : valueText(value));
    return *this;
}

TextForm& TextForm::companionField(const char* name, const std::optional<SqlValue>& value, bool secret) {
    if (!first_) text_ += QStringLiteral(", ");
    first_ = false;
    text_ += QString::fromUtf8(name) + QStringLiteral(": ");
    if (!value)
        text_ += QStringLiteral("Value.absent()");
    else
        text_ += QStringLiteral("Value(") + (secret && !value->isNull() ? core::kSecretMask : valueText(*value)) + u')';
    return *this;
}

QString TextForm::done() { return text_ + u')'; }

// Adds up one hash per entry; since addition commutes, the order of entries does not matter, and
// overflow merely wraps. Each value is mixed with its column name, and then with its kind, so that
// true and the integer 1 count as different, as they do in SqlValue's equality. An empty map gives
// 0.
size_t unorderedHash(const ColumnMap& columns) {
    size_t sum = 0;
    for (const auto& [name, value] : columns) {
        size_t h = qHash(name);
        switch (value.kind()) {
            case SqlValue::Kind::Null:
                break;
            case SqlValue::Kind::Boolean:
                h = FieldHash::combine(h, qHash(value.toBool()));
                break;
            case SqlValue::Kind::Integer:
                h = FieldHash::combine(h, qHash(value.toInteger()));
                break;
            case SqlValue::Kind::Real:
                h = FieldHash::combine(h, qHash(value.toReal()));
                break;
            case SqlValue::Kind::Text:
                h = FieldHash::combine(h, qHash(value.toText()));
                break;
        }
        sum += FieldHash::combine(size_t(value.kind()), h);
    }
    return sum;
}

void putJson(nlohmann::ordered_json& object, const char* key, const SqlValue& value) {
    switch (value.kind()) {
        case SqlValue::Kind::Null:
            object[key] = nullptr;
            return;
        case SqlValue::Kind::Boolean:
            object[key] = value.toBool();
            return;
        case SqlValue::Kind::Integer:
            object[key] = value.toInteger();
            return;
        case SqlValue::Kind::Real:
            object[key] = value.toReal();
            return;
        case SqlValue::Kind::Text:
            break;
    }
    object[key] = value.toText().toStdString();
}

namespace {

// Returns nullptr for a missing key and for a JSON null alike. The pointer leads into the object,
// so it holds only while the object is left unchanged.
const nlohmann::json* member(const nlohmann::json& object, const char* key) {
    if (!object.is_object())
        throw JsonFieldError(
            QStringLiteral("A row is read from a JSON object, not from %1").arg(QString::fromUtf8(object.type_name())));
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

[[noreturn]] void wrongKind(const char* key, const char* wanted, const nlohmann::json& value) {
    throw JsonFieldError(
        QStringLiteral("The JSON key \"%1\" must hold %2, not %3")
            .arg(QString::fromUtf8(key), QString::fromUtf8(wanted), QString::fromStdString(value.dump())));
}

}  // namespace

std::optional<QString> jsonText(const nlohmann::json& object, const char* key) {
    const nlohmann::json* v = member(object, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) wrongKind(key, "a text", *v);
    return QString::fromStdString(v->get<std::string>());
}

std::optional<qint64> jsonInteger(const nlohmann::json& object, const char* key) {
    const nlohmann::json* v = member(object, key);
    if (!v) return std::nullopt;
    // Must come before the conversion, which would turn an unsigned 9223372036854775808 into a
    // negative number.
    if (v->is_number_unsigned() && v->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
        wrongKind(key, "a 64-bit integer", *v);
    // A number written as 3.0 is a real in JSON and is refused, though its value is whole.
    if (!v->is_number_integer()) wrongKind(key, "an integer", *v);
    return v->get<qint64>();
}

std::optional<double> jsonReal(const nlohmann::json& object, const char* key) {
    const nlohmann::json* v = member(object, key);
    if (!v) return std::nullopt;
    // Takes integers as well, so 3 reads as 3.0.
    if (!v->is_number()) wrongKind(key, "a number", *v);
    return v->get<double>();
}

std::optional<bool> jsonBoolean(const nlohmann::json& object, const char* key) {
    const nlohmann::json* v = member(object, key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) wrongKind(key, "true or false", *v);
    return v->get<bool>();
}

// Must always throw: jsonRequired dereferences its empty optional right after this call.
void throwJsonMissing(const char* className, const char* key) {
    throw JsonFieldError(QStringLiteral("%1 needs a value under the JSON key \"%2\"")
                             .arg(QString::fromUtf8(className), QString::fromUtf8(key)));
}

}  // namespace database
