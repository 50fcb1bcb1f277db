/*
 * Keeps text with markup characters from being rendered as HTML in labels and tooltips across the
 * application. One event filter on the application object sees the events of its widgets: it
 * changes labels when they are polished and takes over tooltips that Qt would treat as rich text.
 * Labels with an explicitly chosen format keep it.
 */
#include "uikit/plain_texts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTextDocument>
#include <QToolTip>

namespace uikit {

namespace {

class PlainTextGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            // Before the label is first shown; setTextFormat reads its text again.
            if (auto* label = qobject_cast<QLabel*>(watched); label && label->textFormat() == Qt::AutoText)
                label->setTextFormat(Qt::PlainText);
        } else if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
            return showLiterally(static_cast<QWidget*>(watched), static_cast<QHelpEvent*>(event));
        }
        // False lets the event go on to its widget, so polishing still happens.
        return false;
    }

private:
    // A tooltip that Qt would read as markup is shown as its escaped text instead.
    static bool showLiterally(QWidget* widget, QHelpEvent* help) {
        QString tip = widget->toolTip();
        QRect area;
        // Item views get tooltip events on their viewport, while the text belongs to the item
        // under the pointer.
        if (auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget()); view && view->viewport() == widget) {
            const QModelIndex index = view->indexAt(help->pos());
            if (!index.isValid()) return false;
            tip = index.data(Qt::ToolTipRole).toString();
            area = view->visualRect(index);
        }
        if (tip.isEmpty() || !Qt::mightBeRichText(tip)) return false;
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpacePre), widget, area);
        return true;
    }
};

}  // namespace

void installPlainTexts(QApplication& app) {
    static const char* const kInstalled = "uikitPlainTexts";
    // The property marks the application, so a repeated call adds no second filter.
    if (app.property(kInstalled).toBool()) return;
    app.setProperty(kInstalled, true);
    app.installEventFilter(new PlainTextGuard(&app));
}

}  // namespace uikit
