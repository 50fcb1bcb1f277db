#pragma once
// The window a widget test shows its page or panel in.
#include "testing/event_loop.h"
#include "uikit/l10n.h"

#include <QSize>
#include <QTest>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace testing_support {

// The screen in English, the window at `size`, and a vertical layout the test adds its widgets to.
inline void layOutEnglishWindow(QWidget& window, QSize size) {
    uikit::setCurrentLanguage(uikit::Language::english);
    window.resize(size);
    new QVBoxLayout(&window);
}

// The same with a horizontal layout, for a page shown beside nothing else.
inline void layOutEnglishRow(QWidget& window, QSize size) {
    uikit::setCurrentLanguage(uikit::Language::english);
    window.resize(size);
    new QHBoxLayout(&window);
}

// The window saved as `<area>/<name>.png` among the test's output, for a person to look at; after
// a moment, as newly rendered views are shown on the next turn of the loop.
inline void saveWindowShot(QWidget& window, const QString& area, const QString& name) {
    QTest::qWait(50);
    window.grab().save(testOutputDir(area) + "/" + name + ".png");
}

}  // namespace testing_support
