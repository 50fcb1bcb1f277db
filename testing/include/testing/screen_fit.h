#pragma once
// What a person cannot read or reach on a screen: a label, button or column title whose text is
// wider than the room it is drawn in, a widget cut by the window or by a parent that does not
// scroll, and a table whose columns run past its right edge.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

namespace testing_support {

namespace fit_detail {

// The widest line of `text` in `metrics`.
inline int textWidth(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Whether `w` lies under a scrolling view's viewport, where it is reached by scrolling.
inline bool scrolls(const QWidget* w, const QWidget* root) {
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
    return false;
}

// The part of `w` (in its own coordinates) that its parents up to `root` and `root` leave on screen.
inline QRect shownPart(const QWidget* w, const QWidget* root) {
    QRect shown = w->rect();
    QPoint offset(0, 0);
    for (const QWidget* child = w; child && child != root; child = child->parentWidget()) {
        offset += child->pos();
        const QWidget* parent = child->parentWidget();
        if (!parent) break;
        shown &= parent->rect().translated(-offset);
    }
    return shown;
}

// The room an empty line edit draws its placeholder in: the style's contents rectangle less the
// text margins, the icons of its actions and the 2 px the line edit keeps free on each side.
inline int placeholderRoom(const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    room = room.marginsRemoved(edit->textMargins());
    for (const QWidget* side : edit->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!side->isVisibleTo(edit)) continue;
        const QRect box = side->geometry();
        if (box.right() < room.left() || box.left() > room.right()) continue;
        if (box.center().x() < room.center().x())
            room.setLeft(box.right() + 1);
        else
            room.setRight(box.left() - 1);
    }
    return room.width() - 4;
}

inline QString nameOf(const QWidget* w) {
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return name;
}

}  // namespace fit_detail

// Each visible label and text button of `root` whose text is wider than its rectangle (a label
// that lays its text out over lines: taller), unless the label shows its whole text as its
// tooltip, each empty line edit whose placeholder is wider than its field (unless it shows as the
// field's tooltip), and each visible
// column title wider than its column: "<text> (<widget>)".
inline QStringList cutTexts(const QWidget* root) {
    using namespace fit_detail;
    QStringList cut;
    auto note = [&cut](const QString& text, const QWidget* w, int needed, int room) {
        const QString line = QStringLiteral("%1 (%2: %3 px in %4)").arg(text, nameOf(w)).arg(needed).arg(room);
        if (!cut.contains(line)) cut << line;
    };
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || w->width() <= 0) continue;
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            const QString text = label->text();
            if (text.trimmed().isEmpty() || label->wordWrap() || !label->pixmap().isNull() || Qt::mightBeRichText(text))
                continue;
            // A text cut on purpose shows whole under the pointer.
            if (label->toolTip() == text) continue;
            const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
            const int needed = textWidth(label->fontMetrics(), text);
            if (label->hasHeightForWidth()) {
                // A label that lays its text out over lines of its width: cut when the wrapped text
                // needs more lines than its height holds, or a word more than its width.
                const QRect wrapped = label->fontMetrics().boundingRect(QRect(0, 0, std::max(1, room), 1 << 20),
                                                                        Qt::TextWordWrap, text);
                const int height = label->contentsRect().height() - 2 * label->margin();
                if (wrapped.height() > height + 1 || wrapped.width() > room + 1) note(text.trimmed(), label, needed, room);
            } else if (needed > room + 1) {
                note(text.trimmed(), label, needed, room);
            }
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            const QString text = QString(button->text()).remove(QLatin1Char('&'));
            if (text.trimmed().isEmpty()) continue;
            // The room a push button's style leaves its text: its rectangle less the icon and the margins.
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = text;
            option.icon = button->icon();
            option.iconSize = button->iconSize();
            const QSize needed = button->style()->sizeFromContents(
                QStyle::CT_PushButton, &option,
                QSize(textWidth(button->fontMetrics(), text) +
                          (button->icon().isNull() ? 0 : button->iconSize().width() + 4),
                      button->fontMetrics().height()),
                button);
            if (qobject_cast<const QPushButton*>(button) && needed.width() > button->width() + 1)
                note(text.trimmed(), button, needed.width(), button->width());
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
            // Qt draws a placeholder too wide for the field cut short with an ellipsis.
            const QString placeholder = edit->placeholderText();
            if (!edit->text().isEmpty() || placeholder.trimmed().isEmpty() || edit->toolTip() == placeholder) continue;
            const int room = placeholderRoom(edit);
            const int needed = edit->fontMetrics().horizontalAdvance(placeholder);
            if (needed > room + 1) note(placeholder.trimmed(), edit, needed, room);
        } else if (const auto* header = qobject_cast<const QHeaderView*>(w)) {
            if (!header->model() || header->orientation() != Qt::Horizontal) continue;
            QFont bold = header->font();
            bold.setBold(true);  // the kit draws its column titles bold
            const QFontMetrics metrics(bold);
            for (int i = 0; i < header->count(); ++i) {
                if (header->isSectionHidden(i) || header->sectionSize(i) <= 0) continue;
                const QString title = header->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
                if (title.trimmed().isEmpty()) continue;
                // The kit's sections keep 4 px free on each side.
                const int needed = textWidth(metrics, title) + 8;
                if (needed > header->sectionSize(i) + 1) note(title.trimmed(), header, needed, header->sectionSize(i));
            }
        }
    }
    return cut;
}

// Each visible text widget or control of `root` that the window or a parent that does not scroll
// cuts, and each table whose columns run past its right edge: "<widget>: <what>".
inline QStringList unreachableWidgets(const QWidget* root) {
    using namespace fit_detail;
    QStringList found;
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || w->isWindow()) continue;
        if (const auto* view = qobject_cast<const QAbstractItemView*>(w)) {
            const QScrollBar* bar = view->horizontalScrollBar();
            if (bar && bar->maximum() > 0 && view->model() && view->model()->columnCount() > 1)
                found << nameOf(w) + QStringLiteral(": columns past the right edge");
        }
        const bool control = qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
                             qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w);
        if (!control || w->width() <= 2 || w->height() <= 2 || scrolls(w, root)) continue;
        const QRect shown = shownPart(w, root);
        // A pixel or two lost to rounding is not a cut.
        if (shown.width() < w->width() - 2 || shown.height() < w->height() - 2) {
            QString text;
            if (const auto* label = qobject_cast<const QLabel*>(w)) text = label->text();
            if (const auto* button = qobject_cast<const QAbstractButton*>(w)) text = button->text();
            found << nameOf(w) + QStringLiteral(": cut") + (text.isEmpty() ? QString() : QStringLiteral(" \"") + text + '"');
        }
    }
    found.removeDuplicates();
    return found;
}

}  // namespace testing_support
