#include "database/engine/engine_schema.h"

#include "database/engine/sqlite_connection.h"

namespace database::engine {

namespace {

const QString kDataPrefix = QStringLiteral("ps_data__");
const QString kLocalPrefix = QStringLiteral("ps_data_local__");

QString jsonPath(const QString& column) {
    // '$."<column>"' as an SQL text literal
    QString key = column;
    key.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return sqlTextLiteral(QStringLiteral("$.\"") + key + QLatin1Char('"'));
}

QString jsonObjectOf(const EngineTable& table, const QString& rowName) {
    QStringList args;
    for (const EngineColumn& c : table.columns) {
        args << sqlTextLiteral(c.name) << rowName + QLatin1Char('.') + quoteIdentifier(c.name);
    }
    return QStringLiteral("json_object(") + args.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The changed columns only: every unchanged column is removed from the full object.
QString patchObjectOf(const EngineTable& table) {
    if (table.columns.empty()) return QStringLiteral("json_object()");
    QStringList paths;
    for (const EngineColumn& c : table.columns) {
        const QString col = quoteIdentifier(c.name);
        paths << QStringLiteral("CASE WHEN NEW.%1 IS OLD.%1 THEN %2 ELSE '$.\"\"' END").arg(col, jsonPath(c.name));
    }
    // '$.""' names no key the object can have, so it removes nothing.
    return QStringLiteral("json_remove(") + jsonObjectOf(table, QStringLiteral("NEW")) + QStringLiteral(", ") +
           paths.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Queued only when the write above changed a row: an INSERT OR IGNORE that kept the old row
// must not upload values the local table does not hold.
QString queueInsert(const QString& dataExpr) {
    return QStringLiteral("INSERT INTO ps_crud (tx_id, data) SELECT current_tx, ") + dataExpr +
           QStringLiteral(" FROM ps_tx WHERE id = 1 AND changes() > 0;");
}

}  // namespace

QString EngineTable::internalName() const { return (localOnly ? kLocalPrefix : kDataPrefix) + name; }

const EngineColumn* EngineTable::column(const QString& columnName) const {
    for (const EngineColumn& c : columns)
        if (c.name == columnName) return &c;
    return nullptr;
}

QString columnTypeSql(ColumnType type) {
    switch (type) {
        case ColumnType::Integer: return QStringLiteral("INTEGER");
        case ColumnType::Real: return QStringLiteral("REAL");
        case ColumnType::Text: break;
    }
    return QStringLiteral("TEXT");
}

QString publicTableName(const QString& sqliteName) {
    if (sqliteName.startsWith(kLocalPrefix)) return sqliteName.mid(kLocalPrefix.size());
    if (sqliteName.startsWith(kDataPrefix)) return sqliteName.mid(kDataPrefix.size());
    return sqliteName;
}

QStringList schemaStatements(const EngineSchema& schema) {
    QStringList out;
    for (const EngineTable& table : schema) {
        const QString internal = quoteIdentifier(table.internalName());
        const QString view = quoteIdentifier(table.name);
        QStringList columnDefs{QStringLiteral("\"id\" TEXT PRIMARY KEY NOT NULL")};
        QStringList names{QStringLiteral("\"id\"")};
        QStringList newValues{QStringLiteral("NEW.\"id\"")};
        QStringList assignments;
        for (const EngineColumn& c : table.columns) {
            const QString col = quoteIdentifier(c.name);
            columnDefs << col + QLatin1Char(' ') + columnTypeSql(c.type);
            names << col;
            newValues << QStringLiteral("NEW.") + col;
            assignments << col + QStringLiteral(" = NEW.") + col;
        }
        out << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(internal, columnDefs.join(QStringLiteral(", ")));
        for (const EngineIndex& index : table.indexes) {
            out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                       .arg(quoteIdentifier(table.internalName() + QStringLiteral("__") + index.name), internal,
                            quoteIdentifier(index.column));
        }
        out << QStringLiteral("DROP VIEW IF EXISTS %1").arg(view);
        out << QStringLiteral("CREATE VIEW %1 (%2) AS SELECT %2 FROM %3")
                   .arg(view, names.join(QStringLiteral(", ")), internal);

        const QString type = sqlTextLiteral(table.name);
        const QString requireId =
            QStringLiteral("SELECT RAISE(ABORT, 'id is required') WHERE NEW.\"id\" IS NULL;");
        // The conflict mode of the outer INSERT (plain, OR REPLACE, OR IGNORE) applies to this insert.
        QString insertBody = requireId + QStringLiteral(" INSERT INTO %1 (%2) VALUES (%3);")
                                             .arg(internal, names.join(QStringLiteral(", ")),
                                                  newValues.join(QStringLiteral(", ")));
        QString updateBody = QStringLiteral("SELECT RAISE(ABORT, 'id cannot be changed') WHERE NEW.\"id\" IS NOT OLD.\"id\";");
        if (!assignments.isEmpty()) {
            updateBody += QStringLiteral(" UPDATE %1 SET %2 WHERE \"id\" = OLD.\"id\";")
                              .arg(internal, assignments.join(QStringLiteral(", ")));
        }
        QString deleteBody = QStringLiteral("DELETE FROM %1 WHERE \"id\" = OLD.\"id\";").arg(internal);
        if (!table.localOnly) {
            insertBody += QLatin1Char(' ') +
                          queueInsert(QStringLiteral("json_object('op', 'PUT', 'type', %1, 'id', NEW.\"id\", 'data', %2)")
                                          .arg(type, jsonObjectOf(table, QStringLiteral("NEW"))));
            updateBody += QLatin1Char(' ') +
                          queueInsert(QStringLiteral("json_object('op', 'PATCH', 'type', %1, 'id', NEW.\"id\", 'data', %2)")
                                          .arg(type, patchObjectOf(table)));
            deleteBody += QLatin1Char(' ') +
                          queueInsert(QStringLiteral("json_object('op', 'DELETE', 'type', %1, 'id', OLD.\"id\")").arg(type));
        }
        const auto trigger = [&](const QString& suffix, const QString& event, const QString& body) {
            return QStringLiteral("CREATE TRIGGER %1 INSTEAD OF %2 ON %3 FOR EACH ROW BEGIN %4 END")
                .arg(quoteIdentifier(QStringLiteral("ps_view_") + suffix + QStringLiteral("_") + table.name), event,
                     view, body);
        };
        out << trigger(QStringLiteral("insert"), QStringLiteral("INSERT"), insertBody);
        out << trigger(QStringLiteral("update"), QStringLiteral("UPDATE"), updateBody);
        out << trigger(QStringLiteral("delete"), QStringLiteral("DELETE"), deleteBody);
    }
    return out;
}

}  // namespace database::engine
