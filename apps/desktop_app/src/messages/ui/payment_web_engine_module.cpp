// The payment page's browser, built as a module of its own: Qt WebEngine costs tens of
// megabytes once loaded, so the application loads this only when a payment page opens.
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWidget>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace {

// A page that opens no other window: a pop-up request gets no page.
class NoPopupPage : public QWebEnginePage {
public:
    NoPopupPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

protected:
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

// Reached by the application through the meta-object only (load and addressOpened), so no
// class of the application's is needed here.
class PaymentEngineView : public QWidget {
    Q_OBJECT
public:
    explicit PaymentEngineView(QWidget* parent) : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        // A profile of its own that keeps nothing on disk: the checkout's cookies go with the page.
        profile_ = new QWebEngineProfile(this);
        view_ = new QWebEngineView(this);
        view_->setObjectName(QStringLiteral("paymentWebEngine"));
        view_->setPage(new NoPopupPage(profile_, view_));
        column->addWidget(view_);
        connect(view_, &QWebEngineView::urlChanged, this, &PaymentEngineView::addressOpened);
    }
    ~PaymentEngineView() override {
        // The page must go before its profile.
        delete view_;
    }
    Q_INVOKABLE void load(const QUrl& address) { view_->load(address); }

signals:
    void addressOpened(const QUrl& address);

private:
    QWebEngineProfile* profile_;
    QWebEngineView* view_;
};

}  // namespace

extern "C" Q_DECL_EXPORT QWidget* brivano_make_payment_view(QWidget* parent) {
#if defined(Q_OS_UNIX)
    // The engine's sandbox refuses to start for the root user (a container, a kiosk); the
    // engine then runs without it rather than not at all.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    return new PaymentEngineView(parent);
}

#include "payment_web_engine_module.moc"
