#pragma once
// The window a widget test shows its page or panel in.
#include "uikit/l10n.h"

#include <QSize>
#include <QVBoxLayout>
#include <QWidget>

namespace testing_support {

// The screen in English, the window at `size`, and a vertical layout the test adds its widgets to.
inline void layOutEnglishWindow(QWidget& window, QSize size) {
    uikit::setCurrentLanguage(uikit::Language::english);
    window.resize(size);
    new QVBoxLayout(&window);
}

}  // namespace testing_support
