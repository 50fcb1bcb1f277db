#pragma once
// The browser of the payment page, behind the little the page needs: load an address, and hear
// every address the view opens. The real one is Qt WebEngine; tests drive a fake.
#include <QUrl>
#include <QWidget>

#include <functional>

namespace messages {

class PaymentWebView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void load(const QUrl& address) = 0;

signals:
    // Every address the view opens, in order (also the checkout page's own).
    void addressOpened(const QUrl& address);
};

using PaymentWebViewFactory = std::function<PaymentWebView*(QWidget* parent)>;

// Qt WebEngine, refusing pop-up windows.
PaymentWebView* makeWebEnginePaymentView(QWidget* parent);

// What the payment route builds its view with; the real view unless a test sets another.
void usePaymentWebView(PaymentWebViewFactory factory);
PaymentWebView* makePaymentWebView(QWidget* parent);

}  // namespace messages
