#pragma once
// What a person reads on a screen: the texts of the visible widgets of a tree, and the ones of
// them that stay English while the screen is shown in Bangla.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

namespace testing_support {

// What a label shows: its text as written, or the plain text of its markup when it reads the text
// as rich text (its format, or the automatic format on a text that looks like markup).
inline QString shownLabelText(const QLabel* label) {
    const Qt::TextFormat format = label->textFormat();
    const bool rich =
        format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich) return label->text();
    QTextDocument doc;
    doc.setHtml(label->text());
    return doc.toPlainText();
}

// The visible labels of `root` that show markup as written (a tag a person reads): labels of the
// system's own that build markup but lost the rich format the plain-text guard leaves them.
inline QList<const QLabel*> labelsShowingMarkup(const QWidget* root) {
    static const QRegularExpression tag(QStringLiteral("<(b|i|u|small|span|br|a|div|p|font)(\\s[^>]*)?/?>"));
    QList<const QLabel*> shown;
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisibleTo(root) && tag.match(shownLabelText(label)).hasMatch()) shown << label;
    return shown;
}

// The visible labels of `root` that read one of `texts` (a user's or the server's text) as markup:
// the system's own markup may be rich, what it embeds must be escaped.
inline QStringList labelsReadingAsMarkup(const QWidget* root, const QStringList& texts) {
    QStringList found;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(root) || shownLabelText(label) == label->text()) continue;
        for (const QString& text : texts)
            if (label->text().contains(text)) found << label->objectName() + QStringLiteral(": ") + label->text();
    }
    return found;
}

// Labels (rich text read as plain text), buttons, tooltips are left out (not on screen), the
// placeholder or text of line edits, the current text of drop-downs, and the header sections of
// visible item views; only widgets that are visible in `root`.
inline QStringList visibleTexts(const QWidget* root) {
    QStringList texts;
    auto add = [&texts](const QString& text) {
        const QString trimmed = text.trimmed();
        if (!trimmed.isEmpty()) texts << trimmed;
    };
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root)) continue;
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            add(shownLabelText(label));
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            add(button->text());
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
            add(edit->text().isEmpty() ? edit->placeholderText() : edit->text());
        } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            add(combo->currentText());
        } else if (const auto* header = qobject_cast<const QHeaderView*>(w)) {
            if (!header->model()) continue;
            for (int i = 0; i < header->count(); ++i)
                if (!header->isSectionHidden(i))
                    add(header->model()->headerData(i, header->orientation(), Qt::DisplayRole).toString());
        }
    }
    return texts;
}

// The texts of the first `maxRows` rows of the visible item views (their display role), as the
// rows are drawn; the header sections are in `visibleTexts`.
inline QStringList visibleCellTexts(const QWidget* root, int maxRows = 50) {
    QStringList texts;
    for (const QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
        if (!view->isVisibleTo(root) || !view->model()) continue;
        const QAbstractItemModel* model = view->model();
        const int rows = std::min(model->rowCount(view->rootIndex()), maxRows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
                const QString text = model->index(r, c, view->rootIndex()).data(Qt::DisplayRole).toString().trimmed();
                if (!text.isEmpty()) texts << text;
            }
    }
    return texts;
}

// The texts read on a Bangla screen that carry a Latin digit: the labels, buttons, drop-downs,
// header sections and rows that the screen writes (a line edit holds what the user typed, or a
// number in the typed conventions, and is left out).
inline QStringList latinDigitTexts(const QWidget* root) {
    static const QRegularExpression latinDigit(QStringLiteral("[0-9]"));
    QStringList texts;
    QStringList shown = visibleCellTexts(root);
    for (const QString& text : visibleTexts(root)) shown << text;
    QSet<QString> typed;
    for (const QLineEdit* edit : root->findChildren<QLineEdit*>())
        if (edit->isVisibleTo(root) && !edit->text().trimmed().isEmpty()) typed.insert(edit->text().trimmed());
    for (const QString& text : shown)
        if (text.contains(latinDigit) && !typed.contains(text) && !texts.contains(text)) texts << text;
    return texts;
}

// The visible texts with a Latin word (two letters or more) that is not allowed: the names and
// codes of the shown data and the product's name are allowed, numbers are never words.
inline QStringList englishLeftovers(const QWidget* root, const QStringList& allowedWords) {
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QSet<QString> allowed{QStringLiteral("Brivano")};
    for (const QString& w : allowedWords) allowed.insert(w);
    QStringList leftovers;
    for (const QString& text : visibleTexts(root)) {
        for (auto it = word.globalMatch(text); it.hasNext();) {
            if (!allowed.contains(it.next().captured())) {
                leftovers << text;
                break;
            }
        }
    }
    return leftovers;
}

}  // namespace testing_support
