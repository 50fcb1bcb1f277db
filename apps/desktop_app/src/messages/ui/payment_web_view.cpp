#include "messages/ui/payment_web_view.h"

#include <QVBoxLayout>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace messages {

namespace {

// A page that opens no other window: a pop-up request gets no page.
class NoPopupPage : public QWebEnginePage {
public:
    NoPopupPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

protected:
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

class WebEnginePaymentView : public PaymentWebView {
public:
    explicit WebEnginePaymentView(QWidget* parent) : PaymentWebView(parent) {
        setObjectName(QStringLiteral("paymentWebView"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        // A profile of its own that keeps nothing on disk: the checkout's cookies go with the page.
        profile_ = new QWebEngineProfile(this);
        view_ = new QWebEngineView(this);
        view_->setObjectName(QStringLiteral("paymentWebEngine"));
        view_->setPage(new NoPopupPage(profile_, view_));
        column->addWidget(view_);
        connect(view_, &QWebEngineView::urlChanged, this, &PaymentWebView::addressOpened);
    }
    ~WebEnginePaymentView() override {
        // The page must go before its profile.
        delete view_;
    }
    void load(const QUrl& address) override { view_->load(address); }

private:
    QWebEngineProfile* profile_;
    QWebEngineView* view_;
};

PaymentWebViewFactory& factory() {
    static PaymentWebViewFactory make;
    return make;
}

}  // namespace

PaymentWebView* makeWebEnginePaymentView(QWidget* parent) {
#if defined(Q_OS_UNIX)
    // The engine's sandbox refuses to start for the root user (a container, a kiosk); the
    // engine then runs without it rather than not at all.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    return new WebEnginePaymentView(parent);
}

void usePaymentWebView(PaymentWebViewFactory make) { factory() = std::move(make); }

PaymentWebView* makePaymentWebView(QWidget* parent) {
    return factory() ? factory()(parent) : makeWebEnginePaymentView(parent);
}

}  // namespace messages
