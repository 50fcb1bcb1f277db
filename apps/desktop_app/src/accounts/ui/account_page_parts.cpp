/*
 * Builds the widgets that account screens have in common and holds two small pieces of their
 * logic: when an alert opens a dialog, and how a stored session is checked. A sign-in step usually
 * flows from titledAuthColumn, whose layout the caller fills, through authLayout to fill, which
 * puts the result on the page. Navigation is passed in as functions, so nothing here knows the
 * navigator.
 */
#include "accounts/ui/account_page_parts.h"

#include "accounts/data/account_futures.h"
#include "accounts/ui/account_texts.h"
#include "core/navigation/route_extras.h"
#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/phone_field.h"
#include "uikit/small_views.h"
#include "uikit/status_views.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"

#include <QLabel>
#include <QMap>
#include <QSvgWidget>
#include <QVBoxLayout>

#include <any>

namespace accounts::parts {

const QString kLogo = QStringLiteral(":/packages/uikit/assets/images/brivano_logo.svg");

QLabel* textLabel(uikit::Tx tx, double size, int weight, QWidget* parent, bool centred) {
    auto* label = new QLabel(parent);
    uikit::bindText(label, tx);
    label->setFont(uikit::appFont(size, weight));
    label->setWordWrap(true);
    if (centred) label->setAlignment(Qt::AlignCenter);
    return label;
}

QWidget* logo(QWidget* parent) {
    auto* svg = new QSvgWidget(kLogo, parent);
    svg->setFixedSize(140, 48);
    return svg;
}

QLabel* goLink(uikit::Tx lead, uikit::Tx link, std::function<void(const QString&, const core::RouteExtras&)> go,
               const QString& name, QWidget* parent) {
    return linkLine(
        lead, link,
        [go = std::move(go), name] {
            // The function is tested at the tap, not when the link is built, so a page without
            // navigation still shows the line and the tap does nothing.
            if (go) go(name, {});
        },
        parent);
}

uikit::PrimaryButton* tallButton(uikit::Tx text, const char* name, std::function<void()> onPress, QWidget* parent) {
    auto* button = new uikit::PrimaryButton(text, std::move(onPress), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedHeight(60);
    return button;
}

QWidget* loadingView(QWidget* parent) {
    return new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), parent);
}

TitledColumn titledAuthColumn(uikit::Tx title) {
    // The column has no parent yet. The caller has to pass it on, as to authLayout, or it is never
    // deleted.
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 56, 24, 56);
    layout->addWidget(logo(column), 0, Qt::AlignHCenter);
    layout->addWidget(textLabel(title, 20, 500, column));
    return {column, layout};
}

QWidget* authLayout(const QString& illustration, QWidget* column, QWidget* parent) {
    return new uikit::AuthIllustration(illustration, column, parent);
}

QVBoxLayout* fill(QWidget* page, QWidget* content) {
    // The page must not have a layout yet, since Qt refuses a second one.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    return layout;
}

void showAlertWhenNew(const uikit::StatusAlert& before, const uikit::StatusAlert& now, QWidget* context) {
    // Only the step from empty to filled opens a dialog. A second alert straight after a first one
    // is not shown, so the alert has to be cleared in between, as the cubits do when they start
    // loading.
    if (before.isEmpty() && !now.isEmpty()) uikit::showStatusAlertDialog(now, context);
}

core::RouteExtras extrasOf(std::initializer_list<std::pair<const char*, QString>> values) {
    QMap<QString, std::any> map;
    // Each value is stored as a QString inside std::any, so a reader must cast to exactly that
    // type. If a key is given twice, the last value wins.
    for (const auto& [key, value] : values) map.insert(QString::fromLatin1(key), value);
    return core::RouteExtras::map(map);
}

QLabel* linkLine(uikit::Tx lead, uikit::Tx link, std::function<void()> onTap, QWidget* parent) {
    return uikit::linkText(lead, link, std::move(onTap), parent);
}

uikit::PhoneNumberField* makePhoneField(uikit::Tx label, QWidget* parent) {
    auto* field = new uikit::PhoneNumberField(label, parent);
    field->numberField()->setAutovalidate(false);
    // The region is read at each validation, so a changed country counts at once. The field owns
    // the validator, which is why the plain pointer stays valid inside it.
    field->setValidator([field](const QString& text) -> uikit::ValidationResult {
        if (uikit::isValidPhoneNumber(field->region(), text)) return std::nullopt;
        return uikit::tr2(texts::phoneNotValid);
    });
    return field;
}

void whenSessionChecked(const core::StoredSessionCheck& check, QWidget* page, bool& running,
                        std::function<void(core::StoredSession)> then) {
    if (running) return;
    running = true;
    // The flag is captured by reference and must outlive the pending answer. It is cleared before
    // anything else, so `then` may start another check. `then` is called untested and must not be
    // empty.
    auto answer = [page, &running, then = std::move(then)](core::StoredSession session) {
        running = false;
        if (session == core::StoredSession::storeFailed) {
            uikit::showStatusAlertDialog(uikit::StatusAlert::error(uikit::tr2(texts::somethingWentWrong)), page);
            return;
        }
        then(session);
    };
    // An exception is turned into storeFailed, so both kinds of failure clear the flag and show
    // the same alert.
    whenDone<core::StoredSession>(check(), page, answer,
                                  [answer](std::exception_ptr) { answer(core::StoredSession::storeFailed); });
}

}  // namespace accounts::parts
