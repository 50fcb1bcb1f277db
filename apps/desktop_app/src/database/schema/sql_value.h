#pragma once
// A typed value of one column as it is bound into a statement or read from a result:
// null, boolean, integer, real or text.
#include <QString>
#include <QtGlobal>
#include <optional>
#include <variant>

namespace database {

class SqlValue {
public:
    enum class Kind { Null, Boolean, Integer, Real, Text };

    SqlValue() = default;
    SqlValue(std::nullptr_t) {}
    SqlValue(bool value) : value_(value) {}
    SqlValue(int value) : value_(qint64(value)) {}
    SqlValue(qint64 value) : value_(value) {}
    SqlValue(double value) : value_(value) {}
    SqlValue(const QString& value) : value_(value) {}
    SqlValue(const char* value) : value_(QString::fromUtf8(value)) {}
    template <typename T>
    SqlValue(const std::optional<T>& value) {
        if (value) *this = SqlValue(*value);
    }

    Kind kind() const { return Kind(value_.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // Strict readers: the value must be of that kind.
    bool toBool() const { return std::get<bool>(value_); }
    qint64 toInteger() const { return std::get<qint64>(value_); }
    double toReal() const { return std::get<double>(value_); }
    const QString& toText() const { return std::get<QString>(value_); }

    // Debug text: null, true/false, the number or the text.
    QString debugText() const;

    friend bool operator==(const SqlValue& a, const SqlValue& b) { return a.value_ == b.value_; }

private:
    std::variant<std::monostate, bool, qint64, double, QString> value_;
};

const char* sqlValueKindName(SqlValue::Kind kind);

}  // namespace database
