#include "database/engine/picker_search.h"

#include <algorithm>

namespace database::engine {

QString SqlParams::add(const QVariant& value) {
    values_ << value;
    return QStringLiteral("?%1").arg(values_.size());
}

namespace {

QString quoted(const QString& identifier) {
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The trigram index answers only texts of three characters or more.
constexpr int kTrigram = 3;
// Up to this length a text is looked up in each of its letter cases (at most 8 ranges).
constexpr int kShortText = 3;
// Above every character: the end of the range of texts that start with a given one.
const QString kEnd = QString::fromUcs4(U"\U0010FFFF", 1);

struct Parts {
    const PickerSearch& s;
    SqlParams& params;
    QString text;   // lowered
    QString limit;  // its parameter

    QString column(const QString& name) const { return s.alias + QLatin1Char('.') + quoted(name); }
    QString lowered(const QString& name) const { return QStringLiteral("lower(%1)").arg(column(name)); }
    QString keep() const { return s.keep.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(s.keep); }
    // The rows whose column holds the text as the trigram index finds them (a superset: the
    // index folds more letters than lower() does); nothing for shorter texts.
    QString indexed(const QString& name) const {
        if (text.size() < kTrigram) return QString();
        QString phrase = text;
        phrase.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QStringLiteral("%1.rowid IN (SELECT rowid FROM %2 WHERE %3 MATCH %4) AND ")
            .arg(s.alias, quoted(s.table + QStringLiteral("_search")), quoted(name),
                 params.add(QLatin1Char('"') + phrase + QLatin1Char('"')));
    }
    QString select(int tier, const QString& where, const QString& limitSql) const {
        return QStringLiteral("SELECT %1.rowid AS rid, %2 AS tier FROM %3 %1 WHERE %4%5 ORDER BY %6 LIMIT %7")
            .arg(s.alias)
            .arg(tier)
            .arg(quoted(s.table), where, keep(), s.order, limitSql);
    }
};

}  // namespace

QString pickerSearchCte(const PickerSearch& search, PickerRanking ranking, const QString& rawText,
                        SqlParams& params) {
    const QString text = (ranking == PickerRanking::dropdown ? rawText.trimmed() : rawText).toLower();
    Parts p{search, params, text, params.add(search.limit)};
    if (text.isEmpty())
        return QStringLiteral("ranked AS MATERIALIZED (%1)").arg(p.select(0, QStringLiteral("1"), p.limit));
    const QString q = params.add(text);
    QString ctesBefore;
    if (ranking == PickerRanking::containsEither) {
        // A row the index finds under either column; the second column's test only when it has one.
        QString where;
        if (text.size() >= kTrigram) {
            QString phrase = text;
            phrase.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            where = QStringLiteral("%1.rowid IN (SELECT rowid FROM %2 WHERE %2 MATCH %3) AND ")
                        .arg(search.alias, quoted(search.table + QStringLiteral("_search")),
                             params.add(QStringLiteral("{%1} : \"%2\"")
                                            .arg(search.second.isEmpty()
                                                     ? search.display
                                                     : search.display + QLatin1Char(' ') + search.second,
                                                 phrase)));
        }
        where += QStringLiteral("(instr(%1, %2) > 0").arg(p.lowered(search.display), q);
        if (!search.second.isEmpty()) where += QStringLiteral(" OR instr(%1, %2) > 0").arg(p.lowered(search.second), q);
        where += QLatin1Char(')');
        return QStringLiteral("ranked AS MATERIALIZED (%1)").arg(p.select(0, where, p.limit));
    }
    QString t0;
    if (text.size() <= kShortText) {
        // The first keystrokes: the text in each of its letter cases, one range of the table's own
        // order each, read in that order until the page is full (every name may start with them).
        QStringList variants{QString()};
        for (const QChar c : text) {
            QStringList next;
            const bool letter = c.unicode() < 128 && c.isLetter();
            for (const QString& v : variants) {
                next << v + c;
                if (letter) next << v + c.toUpper();
            }
            variants = next;
        }
        std::sort(variants.begin(), variants.end());
        QStringList ranges;
        QStringList before;
        for (const QString& v : variants) {
            const QString limit =
                before.isEmpty() ? p.limit
                                 : QStringLiteral("max(0, %1 - (SELECT count(*) FROM (%2)))")
                                       .arg(p.limit, before.join(QStringLiteral(" UNION ALL ")));
            const QString name = QStringLiteral("t0_%1").arg(ranges.size());
            ranges << QStringLiteral("%1 AS MATERIALIZED (%2)")
                          .arg(name, p.select(0,
                                              QStringLiteral("%1 >= %2 AND %1 < %3")
                                                  .arg(p.column(search.display), params.add(v), params.add(v + kEnd)),
                                              limit));
            before << QStringLiteral("SELECT rid FROM %1").arg(name);
        }
        QStringList all;
        for (int i = 0; i < ranges.size(); ++i) all << QStringLiteral("SELECT rid, tier FROM t0_%1").arg(i);
        t0 = QStringLiteral("SELECT rid, tier FROM (%1)").arg(all.join(QStringLiteral(" UNION ALL ")));
        ctesBefore = ranges.join(QStringLiteral(", ")) + QStringLiteral(", ");
    } else {
        // Starts with: a range of the lowered-key index.
        t0 = p.select(0,
                      QStringLiteral("%1 >= %2 AND %1 < %3 AND instr(%1, %2) = 1")
                          .arg(p.lowered(search.display), q, params.add(text + kEnd)),
                      p.limit);
    }
    const QString t1 =
        p.select(1,
                 p.indexed(search.display) + QStringLiteral("instr(%1, %2) > 1").arg(p.lowered(search.display), q),
                 QStringLiteral("max(0, %1 - (SELECT count(*) FROM t0))").arg(p.limit));
    QString ctes = ctesBefore + QStringLiteral("t0 AS MATERIALIZED (%1), t1 AS MATERIALIZED (%2), ").arg(t0, t1);
    QString all = QStringLiteral("SELECT rid, tier FROM t0 UNION ALL SELECT rid, tier FROM t1");
    if (!search.second.isEmpty()) {
        // The second text only when no display text matched at all.
        const QString none = QStringLiteral("EXISTS (SELECT 1 FROM t0) OR EXISTS (SELECT 1 FROM t1)");
        const QString second = p.lowered(search.second);
        const QString candidates = p.indexed(search.second);
        const QString t2 = p.select(2, candidates + QStringLiteral("instr(%1, %2) = 1").arg(second, q),
                                    QStringLiteral("CASE WHEN %1 THEN 0 ELSE %2 END").arg(none, p.limit));
        const QString t3 =
            p.select(3, p.indexed(search.second) + QStringLiteral("instr(%1, %2) > 1").arg(second, q),
                     QStringLiteral("CASE WHEN %1 THEN 0 ELSE max(0, %2 - (SELECT count(*) FROM t2)) END")
                         .arg(none, p.limit));
        ctes += QStringLiteral("t2 AS MATERIALIZED (%1), t3 AS MATERIALIZED (%2), ").arg(t2, t3);
        all += QStringLiteral(" UNION ALL SELECT rid, tier FROM t2 UNION ALL SELECT rid, tier FROM t3");
    }
    return ctes + QStringLiteral("ranked AS MATERIALIZED (%1)").arg(all);
}

}  // namespace database::engine
