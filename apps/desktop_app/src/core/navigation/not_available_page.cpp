/*
 * Builds the placeholder page for a route that has no screen yet: a centred column with the
 * screen's name, a notice and a hint. The name is worked out again by a language callback, while
 * the two fixed texts are attached with bindText. notAvailableRoute wraps the page in a factory,
 * so such a route sits in the route table like any other.
 */
#include "core/navigation/not_available_page.h"

#include "uikit/text_binding.h"
#include "uikit/labels.h"
#include "uikit/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace core {
namespace {
constexpr uikit::Tx kNotAvailable{"This screen is not available yet.", "এই স্ক্রিনটি এখনো তৈরি হয়নি।"};
constexpr uikit::Tx kComesLater{"It comes with a later version of Brivano. Everything else keeps working as usual.",
                                "এটি ব্রিভানোর পরবর্তী সংস্করণে আসবে। বাকি সবকিছু আগের মতোই কাজ করবে।"};

// The screen's own name in the user's language; a name the labels do not know reads as words.
QString screenTitle(const QString& routeName) {
    // A name without a label of its own has its underscores turned to spaces and only its first
    // letter raised, so "cash_in_hand" would read "Cash in hand".
    if (uikit::contentKeyTx(routeName)) return uikit::contentKeyLabel(routeName);
    QString words = routeName;
    words.replace(QLatin1Char('_'), QLatin1Char(' '));
    // Indexing the first character needs a non-empty string; an empty name stays empty.
    if (!words.isEmpty()) words[0] = words[0].toUpper();
    return words;
}
}  // namespace

NotAvailablePage::NotAvailablePage(const QString& routeName, QWidget* parent) : QWidget(parent), routeName_(routeName) {
    setObjectName("notAvailablePage");
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    auto* title = new QLabel(this);
    title->setObjectName("notAvailableTitle");
    title->setFont(uikit::appFont(20, 600));
    title->setAlignment(Qt::AlignCenter);
    // routeName is captured by value because the callback outlives the constructor's reference
    // parameter.
    uikit::onLanguageChanged(title, [title, routeName] { title->setText(screenTitle(routeName)); });
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto* text = new QLabel(this);
    text->setObjectName("notAvailableText");
    text->setFont(uikit::appFont(16, 500));
    uikit::bindText(text, kNotAvailable);
    column->addWidget(text, 0, Qt::AlignHCenter);
    auto* hint = new QLabel(this);
    hint->setObjectName("notAvailableHint");
    hint->setFont(uikit::appFont(14));
    hint->setStyleSheet(QStringLiteral("color: ") + uikit::css(uikit::colors::secondaryText));
    hint->setAlignment(Qt::AlignCenter);
    uikit::bindText(hint, kComesLater);
    column->addWidget(hint, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

RouteEntry notAvailableRoute(const QString& name, WindowKind window) {
    // The factory is kept in the table after this call returns, so it holds its own copy of the
    // name. The page is made without a parent, which leaves placing it to the caller.
    return RouteEntry{name, window, [name](RouteContext&, const RouteExtras&) { return new NotAvailablePage(name); }};
}

}  // namespace core
