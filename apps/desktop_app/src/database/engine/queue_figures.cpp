/*
 * Rebuilds the tables kept from the upload queue when their definitions change. A digest of the
 * definitions' SQL is part of a marker trigger's name, so finding that name in the database means
 * the tables were made from the same text, and nothing is done.
 */
#include "database/engine/queue_figures.h"

#include <QCryptographicHash>

namespace database::engine {

namespace {

const QString kQueueTriggerPrefix = QStringLiteral("queue_");
// Starts with the trigger prefix too, so the sweep that drops the old triggers also removes an
// outdated marker.
const QString kQueueMarkerPrefix = QStringLiteral("queue_figures_schema_");

// Any edit to a statement, even in its spacing, gives another digest and so a rebuild on the next
// set-up.
QString queueDigestOf(const EngineSchema& schema) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const EngineTable& table : schema) {
        if (!table.queued) continue;
        const QueueFigures& q = *table.queued;
        for (const QStringList* part : {&q.createStatements, &q.triggerStatements, &q.fill, &q.tables})
            hash.addData(part->join(QLatin1Char('\n')).toUtf8());
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

}  // namespace

QStringList queueFigureTables(const EngineSchema& schema) {
    QStringList tables;
    for (const EngineTable& table : schema)
        if (table.queued) tables << table.queued->tables;
    return tables;
}

void installQueueFigures(Connection& c, const EngineSchema& schema) {
    if (queueFigureTables(schema).isEmpty()) return;
    const QString marker = kQueueMarkerPrefix + queueDigestOf(schema);
    if (!c.query(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'trigger' AND name = ?"), {marker})
             .isEmpty())
        return;
    // The earlier definitions' triggers (and marker) go, then their tables.
    for (const QVariantList& row :
         c.query(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'trigger' AND name GLOB ?"),
                 {kQueueTriggerPrefix + QLatin1Char('*')})
             .rows)
        c.exec(QStringLiteral("DROP TRIGGER main.%1").arg(quoteIdentifier(row.at(0).toString())));
    for (const QString& table : queueFigureTables(schema))
        c.exec(QStringLiteral("DROP TABLE IF EXISTS main.%1").arg(quoteIdentifier(table)));
    for (const EngineTable& table : schema) {
        if (!table.queued) continue;
        for (const QString& s : table.queued->createStatements) c.exec(s);
        for (const QString& s : table.queued->triggerStatements) c.exec(s);
        for (const QString& s : table.queued->fill) c.exec(s);
    }
    // WHEN 0 keeps it from ever firing; only its name counts. It is made last, once every table is
    // filled.
    c.exec(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON ps_kv WHEN 0 BEGIN SELECT 1; END").arg(quoteIdentifier(marker)));
}

}  // namespace database::engine
