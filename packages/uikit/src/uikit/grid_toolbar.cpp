#include "uikit/grid_toolbar.h"

#include "uikit/theme.h"

#include <QFrame>
#include <QLineEdit>
#include <QToolButton>

#include <utility>

namespace uikit {

QFrame* gridToolbar(const QString& name, QWidget* parent) {
    auto* bar = new QFrame(parent);
    bar->setObjectName(name);
    bar->setStyleSheet(QStringLiteral("#%1 { background: white; border: 1px solid %2; border-radius: 8px; }")
                           .arg(name, colors::cardBorder.name()));
    return bar;
}

QToolButton* gridBackButton(const QString& name, std::function<void()> onBack, QWidget* parent) {
    auto* back = new QToolButton(parent);
    back->setObjectName(name);
    back->setText(QStringLiteral("←"));
    back->setToolTip(QStringLiteral("Back"));
    QObject::connect(back, &QToolButton::clicked, back, [onBack = std::move(onBack)] { onBack(); });
    return back;
}

QLineEdit* gridSearchField(const QString& name, const QString& placeholder,
                           std::function<void(const QString&)> onChanged, QWidget* parent) {
    auto* search = new QLineEdit(parent);
    search->setObjectName(name);
    search->setPlaceholderText(placeholder);
    search->setFixedWidth(320);
    search->setClearButtonEnabled(true);
    QObject::connect(search, &QLineEdit::textChanged, search, std::move(onChanged));
    return search;
}

}  // namespace uikit
