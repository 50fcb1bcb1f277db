#pragma once
// Short-lived messages: the status toast near the bottom of the window and the red
// warning banner at its top (AppBanners shows the fixed warnings through it).
#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QString>
#include <deque>
#include <optional>

class QLabel;
class QTimer;

namespace uikit {

enum class ScaffoldStatus { success, info, warning, error };
struct ToastColors {
    QColor background;
    QColor text;
};
ToastColors scaffoldStatusColors(ScaffoldStatus status);

// How long a toast stays and how long a banner stays once visible.
inline constexpr int kStatusToastLifetimeMs = 3000;
inline constexpr int kWarningBannerLifetimeMs = 4000;

// One toast: removed by a tap or when its timer fires (object name "toastTimer").
class StatusToastView : public QFrame {
    Q_OBJECT
public:
    StatusToastView(const QString& message, const ToastColors& colors, QWidget* window);
    QString message() const;
    QTimer* timer() const { return timer_; }
    void remove();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    QLabel* label_;
    QTimer* timer_;
};

// Shows the message over the context's window; every call makes a new, independent toast.
StatusToastView* showStatusToast(QWidget* context, const QString& message, std::optional<QColor> color = std::nullopt,
                                 ScaffoldStatus status = ScaffoldStatus::info);
// The toasts now on the context's window, oldest first.
QList<StatusToastView*> visibleStatusToasts(const QWidget* context);

class BannerMessenger;

// The red banner: warning icon, message, "DISMISS". Object names "warningBannerText",
// "warningBannerDismiss", "bannerTimer".
class WarningBanner : public QFrame {
    Q_OBJECT
public:
    WarningBanner(const QString& message, BannerMessenger* messenger, QWidget* window);
    QString message() const;
    QTimer* timer() const { return timer_; }

private:
    friend class BannerMessenger;
    void becameVisible();
    void fitWidth();
    QLabel* text_;
    QTimer* timer_;
};

// The banners of one window: one on screen, the others waiting in order.
class BannerMessenger : public QObject {
    Q_OBJECT
public:
    static BannerMessenger* of(QWidget* context);  // made on first use, lives with the window
    WarningBanner* showBanner(const QString& message);
    void hideCurrentBanner();
    // Drops the waiting banners and hides the one on screen (for a screen that closes).
    void clearBanners();
    WarningBanner* currentBanner() const { return current_; }
    int waitingCount() const { return int(waiting_.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit BannerMessenger(QWidget* window);
    void showNext();
    QWidget* window_;
    QPointer<WarningBanner> current_;
    std::deque<QPointer<WarningBanner>> waiting_;
};

// Hides the window's current banner and shows the message as the new one.
WarningBanner* showWarningToast(QWidget* context, const QString& message);

// The fixed warnings (English only), shown as banners on the context they were made for.
class AppBanners {
public:
    // The cached instance while its context lives; otherwise a new one for this context.
    static AppBanners& of(QWidget* context);
    QWidget* context() const { return context_; }

    WarningBanner* toastInsufficientFunds();
    WarningBanner* toastSerialCountMismatch();
    WarningBanner* toastSerialRequiredForWarranty();
    WarningBanner* toastProductAlreadyAdded();
    WarningBanner* toastCrossCreditLimit();
    WarningBanner* toastSelectParty();
    WarningBanner* toastGeneralSupplierNoAdvance();
    WarningBanner* toastGeneralCustomerNoDue();
    WarningBanner* showNoEditAccess();
    WarningBanner* toastNoProductSelected();
    WarningBanner* toastGeneralSupplierNoDue();
    WarningBanner* toastNoPermission();
    WarningBanner* toastSelectValidCustomer();
    WarningBanner* showNoDeleteAccess();
    WarningBanner* toastOpeningBalanceDisabled();
    WarningBanner* toastSerialAlreadyAdded();
    WarningBanner* toastPartyWithOpeningBalance();
    WarningBanner* toastBatchSerialsRequired();
    WarningBanner* toastInvalidAttempt();
    WarningBanner* toastSelectSupplierForWarranty();
    WarningBanner* toastSerialsOrBatchSerialsRequired();
    WarningBanner* toastPurchasePriceRequired();

private:
    explicit AppBanners(QWidget* context) : context_(context) {}
    WarningBanner* show(const char* text);
    QPointer<QWidget> context_;
};

}  // namespace uikit
