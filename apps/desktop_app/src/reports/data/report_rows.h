#pragma once
// A report's row read from its result row: the columns, named in the order of the row's members,
// initialise the members one by one, each read as its member's type. A text, a real or an
// integer column reads NULL (or an absent column) as empty or 0; `OptionalText`,
// `OptionalInteger` and `OptionalReal` read it as none.
#include "reports/data/report_repository.h"

#include "products/data/product_models.h"

#include <optional>
#include <tuple>
#include <type_traits>

namespace reports {

struct OptionalText {
    const char* column;
};
struct OptionalInteger {
    const char* column;
};
struct OptionalReal {
    const char* column;
};

namespace row_reading {

struct PlainColumn {
    QString name;
};
// An optional column, read as none for NULL; `Value` names what it reads otherwise.
template <typename Value>
struct OptionalColumn {
    QString name;
};

inline PlainColumn namedColumn(const char* column) { return {QString::fromLatin1(column)}; }
inline OptionalColumn<QString> namedColumn(OptionalText column) { return {QString::fromLatin1(column.column)}; }
inline OptionalColumn<qint64> namedColumn(OptionalInteger column) { return {QString::fromLatin1(column.column)}; }
inline OptionalColumn<double> namedColumn(OptionalReal column) { return {QString::fromLatin1(column.column)}; }

// One conversion per member type, so that no member can take a cell of the wrong kind.
class PlainCell {
public:
    PlainCell(const ResultRow& row, const QString& column) : row_(row), column_(column) {}
    operator QString() const { return row_.text(column_); }
    operator double() const { return row_.real(column_); }
    operator qint64() const { return row_.integer(column_); }

private:
    const ResultRow& row_;
    const QString& column_;
};

template <typename Value>
class OptionalCell {
public:
    OptionalCell(const ResultRow& row, const QString& column) : row_(row), column_(column) {}
    operator std::optional<Value>() const {
        const QVariant v = row_.value(column_);
        if (v.isNull()) return std::nullopt;
        if constexpr (std::is_same_v<Value, QString>) return v.toString();
        else if constexpr (std::is_same_v<Value, qint64>) return v.toLongLong();
        else return v.toDouble();
    }

private:
    const ResultRow& row_;
    const QString& column_;
};

inline PlainCell cellOf(const ResultRow& row, const PlainColumn& c) { return {row, c.name}; }
template <typename Value>
OptionalCell<Value> cellOf(const ResultRow& row, const OptionalColumn<Value>& c) {
    return {row, c.name};
}

}  // namespace row_reading

// The reader of `Row` over the named columns (their names made once, for every row it reads).
template <typename Row, typename... Columns>
auto columnsReader(Columns... columns) {
    return [names = std::make_tuple(row_reading::namedColumn(columns)...)](const ResultRow& r) {
        return std::apply([&r](const auto&... c) { return Row{row_reading::cellOf(r, c)...}; }, names);
    };
}

// A goods line of a voucher as the party statement's details and the sale details read it.
struct ReportItemLine {
    QString productName;
    QString batchNo;
    double quantity = 0;
    double unitPrice = 0;
    double itemDiscount = 0;
    QString invoiceNo;
    double totalAmount = 0;
    double vat = 0;
    bool operator==(const ReportItemLine&) const = default;
};
ReportItemLine readReportItemLine(const ResultRow& row);

// A product of a report's product picker.
products::ProductPickItem readReportProductPick(const ResultRow& row);
// The columns it reads but the category's name, from the products table named `products`,
// each followed by ", ".
QString reportProductPickColumns(const QString& products);

}  // namespace reports
