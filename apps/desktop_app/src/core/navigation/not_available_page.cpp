#include "core/navigation/not_available_page.h"

#include "uikit/l10n.h"

#include <QLabel>
#include <QVBoxLayout>

namespace core {
namespace {
constexpr uikit::Tx kNotAvailable{"This screen is not available yet.", "এই স্ক্রিনটি এখনো তৈরি হয়নি।"};
}

NotAvailablePage::NotAvailablePage(const QString& routeName, QWidget* parent)
    : QWidget(parent), routeName_(routeName) {
    setObjectName("notAvailablePage");
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    auto* title = new QLabel(this);
    title->setObjectName("notAvailableText");
    uikit::bindText(title, kNotAvailable);
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto* name = new QLabel(QStringLiteral("/") + routeName, this);
    name->setObjectName("notAvailableRoute");
    column->addWidget(name, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

RouteEntry notAvailableRoute(const QString& name, WindowKind window) {
    return RouteEntry{name, window, [name](RouteContext&, const RouteExtras&) { return new NotAvailablePage(name); }};
}

}  // namespace core
