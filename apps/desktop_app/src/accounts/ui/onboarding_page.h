#pragma once
// The two onboarding slides before the first sign-in.
#include "accounts/state/account_session.h"
#include "accounts/ui/account_navigation.h"

#include <QWidget>

class QKeyEvent;
class QLabel;
class QStackedWidget;

namespace accounts {

class OnboardingPage : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kDoubleBackMs = 1500;
    OnboardingPage(AccountSession& session, AccountNavigation navigation, QWidget* parent = nullptr);
    int currentPage() const;
    void next();
    void skip();
    // A back request (Escape, the back key): a later page goes back one page; on the first page a
    // second request within 1.5 s closes the application (200 ms later). True when it closes.
    bool handleBackRequest(qint64 nowMs);
    void setCloseApplication(std::function<void()> close) { closeApplication_ = std::move(close); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void complete();
    qint64 lastBackMs_ = 0;
    std::function<void()> closeApplication_;
    AccountSession& session_;
    AccountNavigation navigation_;
    QStackedWidget* pages_;
    QList<QLabel*> dots_;
    QWidget* nextButton_ = nullptr;
};

}  // namespace accounts
