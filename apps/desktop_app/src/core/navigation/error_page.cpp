/*
 * Builds the page shown in place of a screen: a logo, a warning icon and a message whose number
 * comes from the error type and whose first word comes from the scope. The value that caused the
 * error goes to the log alone, after masking, and does not appear on the page.
 */
#include "core/navigation/error_page.h"

#include "core/foundation/logger.h"
#include "core/foundation/secrets.h"
#include "uikit/app_logo.h"
#include "uikit/assets.h"

#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace core {

int errorTypeCode(ErrorType type) {
    switch (type) {
        case ErrorType::missing:
            return 404;
        case ErrorType::invalid:
            return 422;
    }
    // Reached only by a value outside the enumeration; leaving out a default case lets compilers
    // warn when a new type has no code.
    return 0;
}

QString errorTypeText(ErrorType type) {
    return type == ErrorType::missing ? QStringLiteral("ErrorType.missing") : QStringLiteral("ErrorType.invalid");
}

QString errorScopeText(ErrorScope scope) {
    return scope == ErrorScope::argument ? QStringLiteral("ErrorScope.argument") : QStringLiteral("ErrorScope.route");
}

// For example, missing with route gives "Route error! | Code: 404", and invalid with argument
// gives "Argument error! | Code: 422".
QString errorPageMessage(ErrorType type, ErrorScope scope) {
    const QString scopeWord = scope == ErrorScope::argument ? QStringLiteral("Argument") : QStringLiteral("Route");
    return scopeWord + QStringLiteral(" error! | Code: ") + QString::number(errorTypeCode(type));
}

ErrorPage::ErrorPage(ErrorType type, ErrorScope scope, std::optional<QVariant> value, QWidget* parent)
    : QWidget(parent),
      type_(type),
      scope_(scope) {
    setObjectName("errorPage");
    // No value means no log line; a value that holds a null QVariant is still logged.
    if (value) {
        // Route extras can carry the PIN salt or a code: never in a log line.
        Logger::get(QStringLiteral("ErrorPage"))
            .severe(QStringLiteral("data: ") + variantLogText(maskSecrets(*value, routeExtraSecretKeys())));
    }
    uikit::initUikitResources();
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    uikit::addCentredLogo(column, this, QSize(240, 72), QStringLiteral("errorPageLogo"));
    auto* icon = new QLabel(this);
    icon->setObjectName("errorPageIcon");
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* text = new QLabel(errorPageMessage(type, scope), this);
    text->setObjectName("errorPageText");
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

}  // namespace core
