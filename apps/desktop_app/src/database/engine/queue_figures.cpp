/*
 * Turns the schema's queued definitions into a digest, and the digest into a marker name that
 * tells whether the file's tables already match. A changed statement gives another marker, so the
 * tables are rebuilt and refilled instead of migrated.
 */
#include "database/engine/queue_figures.h"

#include "database/engine/derived_tables.h"

#include <QCryptographicHash>

namespace database::engine {

namespace {

const QString kQueueTriggerPrefix = QStringLiteral("queue_");
const QString kQueueMarkerPrefix = QStringLiteral("queue_figures_schema_");

QString queueDigestOf(const EngineSchema& schema) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const EngineTable& table : schema) {
        if (!table.queued) continue;
        const QueueFigures& q = *table.queued;
        // The fill and the table names count too, so a changed fill alone also forces a rebuild.
        for (const QStringList* part : {&q.createStatements, &q.triggerStatements, &q.fill, &q.tables})
            hash.addData(part->join(QLatin1Char('\n')).toUtf8());
    }
    // Sixteen hex digits keep 64 of the hash's 256 bits.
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
    // The earlier definitions' triggers (and marker) go, then their tables.
    if (definitionsMarked(c, marker, kQueueTriggerPrefix)) return;
    // IF EXISTS, because a new file has none of these tables yet.
    for (const QString& table : queueFigureTables(schema))
        c.exec(QStringLiteral("DROP TABLE IF EXISTS main.%1").arg(quoteIdentifier(table)));
    for (const EngineTable& table : schema) {
        if (!table.queued) continue;
        // Tables come first, since the fill writes into them.
        for (const QString& s : table.queued->createStatements) c.exec(s);
        for (const QString& s : table.queued->triggerStatements) c.exec(s);
        for (const QString& s : table.queued->fill) c.exec(s);
    }
    // Marked last, so an exec that throws leaves no marker for half-made tables.
    markDefinitions(c, marker);
}

}  // namespace database::engine
