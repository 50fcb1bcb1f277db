#pragma once
// Drives a real window as a person does: finds what the screen shows (a widget by its object
// name, or a text), clicks it with the mouse and types into the widget that has the keyboard
// focus, key by key through the event loop. Every wait is for what the screen shows, never for
// a state object, and a step can leave a screenshot for a person to look at.
#include "testing/event_loop.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace testing_support {

// Waits until `w` has the keyboard focus; answers whether it has.
inline bool focusIs(QWidget* w) {
    return waitUntil([&] { return QApplication::focusWidget() == w; });
}

// What a person sees a moment later: the layouts the last changes asked for run (a resize or a
// language switch relays a scroll area out over a few rounds), and the widgets replaced in the
// last round are gone, as QTest::qWait leaves them.
inline void settleLayouts() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

class ScreenDriver {
public:
    // `shots`: the folder under the build tree's test output where the screenshots go.
    ScreenDriver(std::function<QWidget*()> window, const QString& shots, int timeoutMs = 20000)
        : window_(std::move(window)),
          shotDir_(testOutputDir(shots)),
          timeoutMs_(timeoutMs) {}

    QWidget* window() const { return window_(); }

    // A widget with this object name that a person can see (every parent shown); waits for it.
    template <typename W = QWidget>
    W* find(const QString& objectName) const {
        W* found = nullptr;
        waitUntil([&] { return (found = visible<W>(objectName)) != nullptr; }, timeoutMs_);
        EXPECT_TRUE(found) << "not on screen: " << objectName.toStdString() << where();
        if (!found) const_cast<ScreenDriver*>(this)->shot(QStringLiteral("missing_") + objectName);
        return found;
    }

    // True when such a widget shows now (no waiting).
    template <typename W = QWidget>
    W* visible(const QString& objectName) const {
        QWidget* top = window();
        if (!top) return nullptr;
        for (W* w : top->findChildren<W*>(objectName))
            if (w->isVisibleTo(top) && top->isVisible()) return w;
        return nullptr;
    }

    // Waits until a label or button on screen shows a text containing `text`.
    bool waitForText(const QString& text) const {
        const bool ok = waitUntil([&] { return shownText(text) != nullptr; }, timeoutMs_);
        EXPECT_TRUE(ok) << "text not on screen: " << text.toStdString() << where();
        if (!ok) const_cast<ScreenDriver*>(this)->shot(QStringLiteral("missing_text"));
        return ok;
    }
    QWidget* shownText(const QString& text) const {
        QWidget* top = window();
        if (!top) return nullptr;
        for (QLabel* label : top->findChildren<QLabel*>())
            if (label->isVisibleTo(top) && label->text().contains(text)) return label;
        for (QAbstractButton* button : top->findChildren<QAbstractButton*>())
            if (button->isVisibleTo(top) && button->text().contains(text)) return button;
        // Cells of the lists and tables on screen.
        for (QAbstractItemView* view : top->findChildren<QAbstractItemView*>()) {
            const QAbstractItemModel* model = view->model();
            if (!view->isVisibleTo(top) || !model) continue;
            for (int r = 0; r < model->rowCount(); ++r)
                for (int c = 0; c < model->columnCount(); ++c)
                    if (model->data(model->index(r, c)).toString().contains(text)) return view;
        }
        return nullptr;
    }

    // Left click in the middle of the widget, once it shows and takes input.
    void click(QWidget* widget) const {
        ASSERT_TRUE(widget);
        ASSERT_TRUE(waitUntil([&] { return widget->isVisible() && widget->isEnabled(); }, timeoutMs_))
            << "cannot be clicked: " << widget->objectName().toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QCoreApplication::processEvents();
    }
    void click(const QString& objectName) const { click(find(objectName)); }

    // Clicks the widget (a person puts the caret there), then types into whatever took the focus.
    void typeInto(QWidget* widget, const QString& text) const {
        click(widget);
        type(text);
    }
    void typeInto(const QString& objectName, const QString& text) const { typeInto(find(objectName), text); }

    // Types into the focused widget one key at a time, letting the screen react between keys.
    void type(const QString& text) const {
        for (const QChar c : text) {
            QWidget* target = QApplication::focusWidget();
            ASSERT_TRUE(target) << "nothing has the keyboard focus" << where();
            if (c.unicode() < 0x80) {
                QTest::keyClicks(target, QString(c));
            } else {
                // A key of another script (Bangla digits): the key event carries its text.
                QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
            QCoreApplication::processEvents();
        }
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QWidget* target = QApplication::focusWidget();
        if (!target) target = window();
        ASSERT_TRUE(target);
        QTest::keyClick(target, key, modifiers);
        QCoreApplication::processEvents();
    }

    // Pastes text into the focused line editor as the clipboard would (one edit for the whole text).
    void paste(const QString& text) const {
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(line) << "no line editor has the focus" << where();
        line->insert(text);
        QCoreApplication::processEvents();
    }

    // Saves what the window shows now; answers the file's path.
    QString shot(const QString& name) {
        const QString path =
            QStringLiteral("%1/%2_%3.png").arg(shotDir_).arg(++shotCount_, 2, 10, QLatin1Char('0')).arg(name);
        shotAgain(path);
        return path;
    }
    // Saves what the window shows now over an earlier shot's file.
    void shotAgain(const QString& path) {
        settleLayouts();
        QWidget* top = window();
        // PNG at zlib's fastest level (Qt's quality 80): the same pixels, a third less time.
        EXPECT_TRUE(top && top->grab().save(path, "PNG", 80)) << path.toStdString();
    }

    // The fields, buttons and drop-downs in `area` that the window does not show whole from side
    // to side (outside it, or clipped at a side by a parent); scrolled out above or below is fine.
    QStringList cutAtTheSides(QWidget* area) const {
        QStringList cut;
        QWidget* top = window();
        if (!top || !area) return cut;
        QList<QWidget*> widgets;
        for (QWidget* w : area->findChildren<QWidget*>())
            if (w->inherits("uikit::OutlinedField") || qobject_cast<QAbstractButton*>(w) || w->inherits("QComboBox"))
                widgets << w;
        for (QWidget* w : widgets) {
            if (!w->isVisibleTo(top) || w->width() <= 0) continue;
            const QRect inWindow(w->mapTo(top, QPoint(0, 0)), w->size());
            const QRect drawn = w->visibleRegion().boundingRect();
            const bool inside = inWindow.left() >= 0 && inWindow.right() < top->width();
            const bool whole = drawn.isEmpty() || drawn.width() == w->width();
            if (!inside || !whole)
                cut << QStringLiteral("%1<%2> at %3..%4 drawn %5")
                           .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
                           .arg(inWindow.left())
                           .arg(inWindow.right())
                           .arg(drawn.width());
        }
        return cut;
    }

    // The scroll areas in `area` that scroll sideways now (a bar that moves and is not turned off).
    QStringList scrollingSideways(QWidget* area) const {
        QStringList sideways;
        for (auto* scroll : area->findChildren<QAbstractScrollArea*>())
            if (scroll->isVisible() && scroll->horizontalScrollBar()->maximum() > 0 &&
                scroll->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
                sideways << QStringLiteral("%1<%2> by %3")
                                .arg(scroll->objectName(), QString::fromLatin1(scroll->metaObject()->className()))
                                .arg(scroll->horizontalScrollBar()->maximum());
        return sideways;
    }

    // The window at each size: once settled nothing in `area` scrolls sideways and nothing is cut
    // at a side; a screenshot "<shot>_<width>" of each.
    void expectFitsFromSideToSide(QWidget* area, const QString& shotName,
                                  std::initializer_list<QSize> sizes = {QSize(1024, 768), QSize(1366, 768)}) {
        QWidget* top = window();
        ASSERT_TRUE(top && area);
        // The pointer rests at the right: nothing unfolds over the page.
        QTest::mouseMove(top, QPoint(top->width() - 40, top->height() / 2));
        // Every animation that ends (a panel folding) has ended.
        const auto still = [top] {
            for (QAbstractAnimation* a : top->findChildren<QAbstractAnimation*>())
                if (a->state() == QAbstractAnimation::Running && a->loopCount() > 0) return false;
            return true;
        };
        for (const QSize size : sizes) {
            SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
            top->resize(size);
            ASSERT_TRUE(waitUntil([&] { return top->size() == size; }, timeoutMs_));
            const bool settled = waitUntil([&] { return still() && scrollingSideways(area).isEmpty(); }, timeoutMs_);
            shot(QStringLiteral("%1_%2").arg(shotName).arg(size.width()));
            EXPECT_TRUE(settled) << "scrolls sideways: " << scrollingSideways(area).join(" | ").toStdString();
            const QStringList cut = cutAtTheSides(area);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(" | ").toStdString();
        }
    }

private:
    std::string where() const {
        QWidget* focus = QApplication::focusWidget();
        return std::string(" (focus: ") +
               (focus ? focus->metaObject()->className() + std::string(" ") + focus->objectName().toStdString()
                      : std::string("none")) +
               ")";
    }
    std::function<QWidget*()> window_;
    QString shotDir_;
    int timeoutMs_;
    int shotCount_ = 0;
};

}  // namespace testing_support
