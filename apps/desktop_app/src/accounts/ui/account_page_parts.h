#pragma once
// Pieces the account screens share: titles, the logo, the two-pane layout, alerts and route extras.
#include "core/tokens/session_token_repository.h"
#include "uikit/l10n.h"
#include "uikit/status_alert.h"

#include <QString>

#include <initializer_list>
#include <utility>
#include <functional>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace core {
class RouteExtras;
}

namespace uikit {
class PhoneNumberField;
class PrimaryButton;
}

namespace accounts::parts {

QLabel* textLabel(uikit::Tx tx, double size, int weight, QWidget* parent, bool centred = true);
QWidget* logo(QWidget* parent);
QWidget* loadingView(QWidget* parent);
// A sign-in step's form column, for authLayout: its column with the logo over the step's title.
struct TitledColumn {
    QWidget* column;
    QVBoxLayout* layout;
};
TitledColumn titledAuthColumn(uikit::Tx title);
// The form column inside the two-pane layout.
QWidget* authLayout(const QString& illustration, QWidget* column, QWidget* parent);
QVBoxLayout* fill(QWidget* page, QWidget* content);
void showAlertWhenNew(const uikit::StatusAlert& before, const uikit::StatusAlert& now, QWidget* context);
core::RouteExtras extrasOf(std::initializer_list<std::pair<const char*, QString>> values);
QLabel* linkLine(uikit::Tx lead, uikit::Tx link, std::function<void()> onTap, QWidget* parent);
// The same line whose link opens the route `name` through `go`.
QLabel* goLink(uikit::Tx lead, uikit::Tx link, std::function<void(const QString&, const core::RouteExtras&)> go,
               const QString& name, QWidget* parent);
// The tall (60 px) primary button of an account step.
uikit::PrimaryButton* tallButton(uikit::Tx text, const char* name, std::function<void()> onPress, QWidget* parent);
// The country choice (Bangladesh first) and the national number as people write it.
uikit::PhoneNumberField* makePhoneField(uikit::Tx label, QWidget* parent);
// Runs the stored-session check beside the window (a press while one runs is dropped). A store that
// did not answer, or a check that failed, says so over `page`; a valid or expired session goes to
// `then` on the page's thread.
void whenSessionChecked(const core::StoredSessionCheck& check, QWidget* page, bool& running,
                        std::function<void(core::StoredSession)> then);

}  // namespace accounts::parts
