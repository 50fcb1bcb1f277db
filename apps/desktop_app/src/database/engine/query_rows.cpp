/*
 * Turns the client's rows of QVariants into ResultRows and reads single columns as optionals.
 * toResultRows passes each cell through toSqlValue, which chooses the kind from the type the
 * variant holds, not from the column's declaration.
 */
#include "database/engine/query_rows.h"

#include <QByteArray>
#include <QMetaType>

#include <memory>

namespace database::engine {

namespace {

database::SqlValue toSqlValue(const QVariant& value) {
    // Tested before the type, since a null variant can still carry one and would otherwise turn
    // into 0 or an empty text.
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return database::SqlValue(value.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            return database::SqlValue(value.toDouble());
        case QMetaType::Bool:
            return database::SqlValue(value.toBool());
        case QMetaType::QByteArray:
            return database::SqlValue(QString::fromUtf8(value.toByteArray()));
        default:
            return database::SqlValue(value.toString());
    }
}

}  // namespace

std::vector<database::ResultRow> toResultRows(const database::engine::QueryResult& result) {
    // One label object serves all rows through the shared pointer, which keeps it alive after the
    // QueryResult is gone.
    auto labels = std::make_shared<const database::ResultLabels>(result.columns);
    std::vector<database::ResultRow> rows;
    rows.reserve(result.rows.size());
    for (const QVariantList& raw : result.rows) {
        std::vector<database::SqlValue> values;
        values.reserve(size_t(raw.size()));
        for (const QVariant& v : raw) values.push_back(toSqlValue(v));
        rows.emplace_back(labels, std::move(values));
    }
    return rows;
}

std::optional<QString> optionalText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    return value.toString();
}

// Only NULL or an invalid variant gives nothing; a text that is no number gives 0.
std::optional<qint64> optionalInteger(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    return value.toLongLong();
}

std::optional<double> optionalReal(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    return value.toDouble();
}

}  // namespace database::engine
