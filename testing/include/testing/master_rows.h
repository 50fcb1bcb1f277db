#pragma once
// The master rows the application reads and never writes, from the stand-in server's own seed
// list: the transaction types, the global pay modes and a business's general parties. Tests and
// benches take them from here, under the ids they name them by ("tt-<content key>",
// "pm-<content key>"), so a fixture holds the rows the application really gets.
#include "database/engine/sync_database.h"
#include "seeded_master_rows.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <utility>
#include <vector>

namespace testing_support {

// A row's id and its columns, as the server sends them.
using MasterRow = std::pair<QString, QJsonObject>;

inline QString transactionTypeId(const QString& contentKey) { return QStringLiteral("tt-") + contentKey; }

inline QString payModeId(const QString& contentKey) { return QStringLiteral("pm-") + contentKey; }

// The transaction types of these content keys (every type when none), in the order asked.
inline std::vector<MasterRow> transactionTypeRows(const QStringList& keys = {}) {
    std::vector<MasterRow> rows;
    auto add = [&rows](const standin::TypeSeed& t) {
        rows.push_back(
            {transactionTypeId(QLatin1String(t.key)), QJsonObject{{"name", QLatin1String(t.name)},
                                                                  {"content_key", QLatin1String(t.key)},
                                                                  {"is_credit", t.credit ? 1 : 0},
                                                                  {"is_stock_change", t.stockChange ? 1 : 0}}});
    };
    if (keys.isEmpty())
        for (const standin::TypeSeed& t : standin::kTransactionTypes) add(t);
    for (const QString& key : keys) {
        bool found = false;
        for (const standin::TypeSeed& t : standin::kTransactionTypes)
            if (key == QLatin1String(t.key)) {
                add(t);
                found = true;
            }
        if (!found) qFatal("no transaction type \"%s\" is seeded", qPrintable(key));
    }
    return rows;
}

inline QString partyTypeId(const QString& contentKey) { return QStringLiteral("pt-") + contentKey; }

// The party types of these content keys ("customer", "supplier"; both when none), in the order asked.
inline std::vector<MasterRow> partyTypeRows(const QStringList& keys = {}) {
    std::vector<MasterRow> rows;
    for (const QString& key : keys.isEmpty() ? QStringList{"customer", "supplier"} : keys) {
        bool found = false;
        for (const auto& [seedKey, name] : standin::kPartyTypes)
            if (key == QLatin1String(seedKey)) {
                rows.push_back({partyTypeId(key), QJsonObject{{"name", QLatin1String(name)}, {"content_key", key}}});
                found = true;
            }
        if (!found) qFatal("no party type \"%s\" is seeded", qPrintable(key));
    }
    return rows;
}

// The party types of these content keys (both when none), each as `database`'s download of one
// row brings it (a test database's `download(table, id, columns)`).
template <class Database>
void downloadPartyTypes(Database& database, const QStringList& keys = {}) {
    for (const auto& [id, data] : partyTypeRows(keys)) database.download(QStringLiteral("party_types"), id, data);
}

// The global pay modes of these content keys (all four when none), made by "system" at 1.
inline std::vector<MasterRow> globalPayModeRows(const QStringList& keys = {}) {
    std::vector<MasterRow> rows;
    for (const auto& [key, name] : standin::kGlobalPayModes)
        if (keys.isEmpty() || keys.contains(QLatin1String(key)))
            rows.push_back({payModeId(QLatin1String(key)), QJsonObject{{"name", QLatin1String(name)},
                                                                       {"content_key", QLatin1String(key)},
                                                                       {"is_global", 1},
                                                                       {"business_id", QJsonValue::Null},
                                                                       {"created_by", "system"},
                                                                       {"created_at", 1}}});
    if (!keys.isEmpty() && rows.size() != std::size_t(keys.size())) qFatal("a pay mode asked for is not seeded");
    return rows;
}

// The general party of the party type with this content key ("customer", "supplier"), as a new
// business gets it: its name, phone "N/A", no opening balance, no credit limit.
inline QJsonObject generalPartyColumns(const QString& typeKey, const QString& partyTypeId, const QString& business,
                                       const QString& createdBy) {
    for (const auto& [key, name] : standin::kGeneralParties)
        if (typeKey == QLatin1String(key))
            return QJsonObject{{"name", QLatin1String(name)},
                               {"company_name", ""},
                               {"phone", QLatin1String(standin::kGeneralPartyPhone)},
                               {"address", ""},
                               {"opening_balance", 0.0},
                               {"op_balance_type", 0},
                               {"op_balance_date", 0},
                               {"party_type_id", partyTypeId},
                               {"credit_limit", 0.0},
                               {"business_id", business},
                               {"created_by", createdBy},
                               {"created_at", 1}};
    qFatal("no general party of type \"%s\"", qPrintable(typeKey));
}

// The rows as one INSERT into `table`, each id led by `idPrefix`: for a fixture that writes them
// with its own SQL (beside other rows, or with the triggers set aside).
inline QString masterRowsInsertSql(const QString& table, const std::vector<MasterRow>& rows,
                                   const QString& idPrefix = {}) {
    if (rows.empty()) qFatal("no master rows to insert into %s", qPrintable(table));
    const QStringList columns = rows.front().second.keys();
    QStringList values;
    for (const auto& [id, data] : rows) {
        QStringList cells{"'" + idPrefix + id + "'"};
        for (const QString& column : columns) {
            const QJsonValue v = data.value(column);
            if (v.isString())
                cells << "'" + v.toString().replace('\'', QLatin1String("''")) + "'";
            else if (v.isDouble())
                cells << QString::number(v.toDouble(), 'g', 17);
            else if (v.isBool())
                cells << (v.toBool() ? "1" : "0");
            else
                cells << QStringLiteral("NULL");
        }
        values << "(" + cells.join(", ") + ")";
    }
    return "INSERT INTO " + table + " (id, " + columns.join(", ") + ") VALUES " + values.join(", ") + ";";
}

// The rows as the server's changes of `table`.
inline std::vector<database::engine::ServerOp> masterRowOps(const QString& table, const std::vector<MasterRow>& rows) {
    std::vector<database::engine::ServerOp> ops;
    for (const auto& [id, data] : rows) ops.push_back({database::engine::ServerOp::Kind::Put, table, id, data});
    return ops;
}

// The rows of `table` put through the download path in one checkpoint, as the sync brings them.
inline void downloadMasterRows(database::engine::SyncDatabase& db, const QString& table,
                               const std::vector<MasterRow>& rows) {
    if (!db.applyServerChanges(masterRowOps(table, rows))) qFatal("the master rows' download was held back");
}

// The transaction types of these content keys (every type when none), as downloaded.
inline void downloadTransactionTypes(database::engine::SyncDatabase& db, const QStringList& keys = {}) {
    downloadMasterRows(db, QStringLiteral("transaction_type"), transactionTypeRows(keys));
}

}  // namespace testing_support
