#pragma once
// Pieces of statements that bind a list of texts.
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace database::engine {

// "?, ?, ?" for n values.
inline QString placeholders(qsizetype n) {
    QStringList marks(n, QStringLiteral("?"));
    return marks.join(QStringLiteral(", "));
}

// The texts as bound values, in order.
inline QVariantList valuesOf(const QStringList& texts) {
    QVariantList values;
    values.reserve(texts.size());
    for (const QString& text : texts) values.append(text);
    return values;
}

// The texts in order of first appearance, each once.
class OrderedTexts {
public:
    void add(const QString& text) {
        if (!seen_.contains(text)) {
            seen_.insert(text);
            list_.append(text);
        }
    }
    const QStringList& list() const { return list_; }

private:
    QSet<QString> seen_;
    QStringList list_;
};

}  // namespace database::engine
