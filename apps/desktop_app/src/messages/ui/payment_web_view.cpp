/*
 * Builds the payment browser without linking the web engine into the program: a library is loaded
 * by name when the first real view is made, and its exported function makes the engine widget.
 * WebEnginePaymentView wraps that widget and passes addresses in both directions through Qt's
 * meta-object system, or shows a message when the library can't be used. A replaceable factory
 * decides which view callers get.
 */
#include "messages/ui/payment_web_view.h"

#include "core/foundation/logger.h"
#include "uikit/texts/kit_texts.h"
#include "uikit/l10n.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLibrary>
#include <QMetaObject>
#include <QVBoxLayout>

namespace messages {

namespace {

using MakeEngineView = QWidget* (*)(QWidget* parent);

// The module is looked for beside the program, then in BRIVANO_PLUGIN_DIR (the build tree's
// tests run from other folders). Loaded once and kept until exit.
MakeEngineView engineViewMaker(QString* error) {
    static MakeEngineView make = nullptr;
    static QString failure;
    // A failure text is remembered like a success, so later views don't search the folders again.
    // Callers must go by the returned pointer: the text may stem from the first folder although
    // the second one succeeded.
    if (make || !failure.isEmpty()) {
        *error = failure;
        return make;
    }
    QStringList folders{QCoreApplication::applicationDirPath()};
    if (const QString dir = qEnvironmentVariable("BRIVANO_PLUGIN_DIR"); !dir.isEmpty()) folders << dir;
    for (const QString& folder : folders) {
        auto* library = new QLibrary(QDir(folder).filePath(QStringLiteral("brivano_payment_view")));
        if (library->load()) {
            make = reinterpret_cast<MakeEngineView>(library->resolve("brivano_make_payment_view"));
            if (make) return make;
        }
        failure = library->errorString();
        delete library;
    }
    *error = failure;
    return nullptr;
}

class WebEnginePaymentView : public PaymentWebView {
public:
    explicit WebEnginePaymentView(QWidget* parent) : PaymentWebView(parent) {
        setObjectName(QStringLiteral("paymentWebView"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        QString error;
        if (MakeEngineView make = engineViewMaker(&error)) {
            engine_ = make(this);
            column->addWidget(engine_);
            // The engine's class is unknown here, so the signals are matched by name and argument
            // type at run time; renaming one in the module breaks the link without a compile
            // error.
            connect(engine_, SIGNAL(addressOpened(QUrl)), this, SIGNAL(addressOpened(QUrl)));
            return;
        }
        core::Logger::get(QStringLiteral("PaymentWebView"))
            .severe(QStringLiteral("the payment browser could not be loaded: ") + error);
        auto* failed = new QLabel(uikit::tr2(uikit::kit_texts::somethingWentWrong), this);
        failed->setObjectName(QStringLiteral("paymentWebViewFailed"));
        failed->setAlignment(Qt::AlignCenter);
        column->addWidget(failed);
    }
    void load(const QUrl& address) override {
        if (engine_) QMetaObject::invokeMethod(engine_, "load", Q_ARG(QUrl, address));
    }

private:
    QWidget* engine_ = nullptr;
};

PaymentWebViewFactory& factory() {
    static PaymentWebViewFactory make;
    return make;
}

}  // namespace

PaymentWebView* makeWebEnginePaymentView(QWidget* parent) { return new WebEnginePaymentView(parent); }

void usePaymentWebView(PaymentWebViewFactory make) { factory() = std::move(make); }

PaymentWebView* makePaymentWebView(QWidget* parent) {
    // The factory starts empty, which selects the real view; setting an empty one selects it
    // again.
    return factory() ? factory()(parent) : makeWebEnginePaymentView(parent);
}

}  // namespace messages
