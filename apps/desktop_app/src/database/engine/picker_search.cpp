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
// A shorter text is found through the short texts' index: up to this many rows holding it are
// read themselves and put in order; more, and the list is read in its own order until a page
// has matched (then at least one row in every few hundred holds the text, so the page comes soon).
constexpr int kShortRows = 300;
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
    bool isShort() const { return text.size() < kTrigram; }
    // The rowids whose columns hold the (short) text, as the short texts' index finds them (a
    // superset: a row holding any part of one or two characters equal to it).
    QString held(const QStringList& columns) const {
        QString phrase = text;
        phrase.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        const QString index = quoted(s.table + QStringLiteral("_short"));
        return QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH %2")
            .arg(index, params.add(QStringLiteral("{%1} : \"%2\"").arg(columns.join(QLatin1Char(' ')), phrase)));
    }
    // "fewN AS MATERIALIZED (...)": whether the groups that name it may show (`gate`, tested once
    // here), and whether at most kShortRows rows hold the text in those columns (counted only then).
    QString few(const QString& name, const QStringList& columns, const QString& gate = QString()) const {
        return QStringLiteral(
                   "%1 AS MATERIALIZED (SELECT open, CASE WHEN open THEN (SELECT count(*) <= %2 FROM (%3 LIMIT %4)) "
                   "END AS few FROM (SELECT %5 AS open))")
            .arg(name)
            .arg(kShortRows)
            .arg(held(columns))
            .arg(kShortRows + 1)
            .arg(gate.isEmpty() ? QStringLiteral("1") : QStringLiteral("(%1)").arg(gate));
    }
    // A group for a short text: either the rows the short index finds, read themselves and sorted
    // (few of them), or the list read in its own order until a page has matched (many: a set of
    // their rowids would cost more than the rows read before the page is full).
    QString shortSelect(int tier, const QStringList& columns, const QString& where, const QString& fewName) const {
        auto bounded = [&](const char* test) {
            return QStringLiteral("CASE WHEN (SELECT open AND %1 FROM %2) THEN %3 ELSE 0 END")
                .arg(QLatin1String(test), fewName, limit);
        };
        QString phrase = text;
        phrase.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        // The index joined as a table, not a subquery, so that a closed group reads nothing of it;
        // CROSS JOIN keeps its rows as the outer loop.
        const QString index = quoted(s.table + QStringLiteral("_short"));
        const QString read =
            QStringLiteral(
                "SELECT %1.rowid AS rid, %2 AS tier FROM %3 h CROSS JOIN %4 %1 ON %1.rowid = h.rowid WHERE h.%3 "
                "MATCH %5 AND %6%7 ORDER BY %8 LIMIT %9")
                .arg(s.alias)
                .arg(tier)
                .arg(index, quoted(s.table),
                     params.add(QStringLiteral("{%1} : \"%2\"").arg(columns.join(QLatin1Char(' ')), phrase)), where,
                     keep(), s.order, bounded("few"));
        const QString scanned = QStringLiteral("SELECT %1.rowid AS rid, %2 AS tier FROM %3 %1 WHERE %4%5 ORDER BY %6 LIMIT %7")
                                    .arg(s.alias)
                                    .arg(tier)
                                    .arg(quoted(s.table), where, keep(), s.order, bounded("NOT few"));
        return QStringLiteral("SELECT * FROM (%1) UNION ALL SELECT * FROM (%2)").arg(read, scanned);
    }
    // Each group reads at most a page. A gate closes a group that cannot show: it sets the group's
    // LIMIT to 0, which SQLite evaluates before the loop, so the group reads nothing (a gate in the
    // WHERE is tested row by row, after the index subquery has been read). Each group names the
    // groups before it once at most: SQLite copies a CTE's text into every place that names it.
    QString select(int tier, const QString& where, const QString& gate = QString()) const {
        return QStringLiteral("SELECT %1.rowid AS rid, %2 AS tier FROM %3 %1 WHERE %4%5 ORDER BY %6 LIMIT %7")
            .arg(s.alias)
            .arg(tier)
            .arg(quoted(s.table), where, keep(), s.order,
                 gate.isEmpty() ? limit : QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END").arg(gate, limit));
    }
    // The groups in rank order, then the list's order; the first page of them.
    QString ranked(const QString& groups) const {
        return QStringLiteral(
                   "ranked AS MATERIALIZED (SELECT g.rid AS rid, g.tier AS tier FROM (%1) g JOIN %2 %3 ON %3.rowid = "
                   "g.rid ORDER BY g.tier, %4 LIMIT %5)")
            .arg(groups, quoted(s.table), s.alias, s.order, limit);
    }
};

}  // namespace

QString pickerSearchCte(const PickerSearch& search, PickerRanking ranking, const QString& rawText,
                        SqlParams& params) {
    const QString text = (ranking == PickerRanking::dropdown ? rawText.trimmed() : rawText).toLower();
    Parts p{search, params, text, params.add(search.limit)};
    if (text.isEmpty()) return p.ranked(p.select(0, QStringLiteral("1")));
    const QString q = params.add(text);
    if (ranking == PickerRanking::containsEither) {
        // A row the index finds under either column; the second column's test only when it has one.
        QStringList columns{search.display};
        if (!search.second.isEmpty()) columns << search.second;
        QString contains = QStringLiteral("(instr(%1, %2) > 0").arg(p.lowered(search.display), q);
        if (!search.second.isEmpty())
            contains += QStringLiteral(" OR instr(%1, %2) > 0").arg(p.lowered(search.second), q);
        contains += QLatin1Char(')');
        if (p.isShort())
            return p.few(QStringLiteral("few0"), columns) + QStringLiteral(", ") +
                   p.ranked(p.shortSelect(0, columns, contains, QStringLiteral("few0")));
        QString phrase = text;
        phrase.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        const QString where =
            QStringLiteral("%1.rowid IN (SELECT rowid FROM %2 WHERE %2 MATCH %3) AND ")
                .arg(search.alias, quoted(search.table + QStringLiteral("_search")),
                     params.add(QStringLiteral("{%1} : \"%2\"").arg(columns.join(QLatin1Char(' ')), phrase)));
        return p.ranked(p.select(0, where + contains));
    }
    QStringList ctes;
    QString t0;
    if (text.size() <= kShortText) {
        // The first keystrokes: the text in each of its letter cases, one range of the table's own
        // order each, read in that order up to a page (every name may start with them).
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
        for (const QString& v : variants)
            ranges << QStringLiteral("SELECT * FROM (%1)")
                          .arg(p.select(0, QStringLiteral("%1 >= %2 AND %1 < %3")
                                               .arg(p.column(search.display), params.add(v), params.add(v + kEnd))));
        t0 = ranges.join(QStringLiteral(" UNION ALL "));
    } else {
        // Starts with: a range of the lowered-key index.
        t0 = p.select(0, QStringLiteral("%1 >= %2 AND %1 < %3 AND instr(%1, %2) = 1")
                             .arg(p.lowered(search.display), q, params.add(text + kEnd)));
    }
    ctes << QStringLiteral("t0 AS MATERIALIZED (%1)").arg(t0);
    // Contains: only while the starts fill no page.
    const QString containsDisplay = QStringLiteral("instr(%1, %2) > 1").arg(p.lowered(search.display), q);
    const QString startsFewer = QStringLiteral("(SELECT count(*) FROM t0) < %1").arg(p.limit);
    if (p.isShort()) {
        ctes << p.few(QStringLiteral("few1"), {search.display}, startsFewer);
        ctes << QStringLiteral("t1 AS MATERIALIZED (%1)")
                    .arg(p.shortSelect(1, {search.display}, containsDisplay, QStringLiteral("few1")));
    } else {
        ctes << QStringLiteral("t1 AS MATERIALIZED (%1)")
                    .arg(p.select(1, p.indexed(search.display) + containsDisplay, startsFewer));
    }
    QString groups = QStringLiteral("SELECT rid, tier FROM t0 UNION ALL SELECT rid, tier FROM t1");
    if (!search.second.isEmpty()) {
        // The second text only when no display text matched at all.
        ctes << QStringLiteral("named AS MATERIALIZED (SELECT EXISTS (SELECT 1 FROM t0) OR EXISTS (SELECT 1 FROM t1) AS "
                               "found)");
        const QString none = QStringLiteral("NOT (SELECT found FROM named)");
        const QString second = p.lowered(search.second);
        const QString starts = QStringLiteral("instr(%1, %2) = 1").arg(second, q);
        const QString within = QStringLiteral("instr(%1, %2) > 1").arg(second, q);
        if (p.isShort()) {
            ctes << p.few(QStringLiteral("few2"), {search.second}, none);
            ctes << QStringLiteral("t2 AS MATERIALIZED (%1)")
                        .arg(p.shortSelect(2, {search.second}, starts, QStringLiteral("few2")));
            ctes << QStringLiteral("t3 AS MATERIALIZED (%1)")
                        .arg(p.shortSelect(3, {search.second}, within, QStringLiteral("few2")));
        } else {
            ctes << QStringLiteral("t2 AS MATERIALIZED (%1)")
                        .arg(p.select(2, p.indexed(search.second) + starts, none));
            ctes << QStringLiteral("t3 AS MATERIALIZED (%1)")
                        .arg(p.select(3, p.indexed(search.second) + within, none));
        }
        groups += QStringLiteral(" UNION ALL SELECT rid, tier FROM t2 UNION ALL SELECT rid, tier FROM t3");
    }
    return ctes.join(QStringLiteral(", ")) + QStringLiteral(", ") + p.ranked(groups);
}

}  // namespace database::engine
