/*
 * Walks a new user through two slides and then hands over to sign-in. The next button moves the
 * stacked pages forward; skip, or next on the last slide, ends in complete(), which marks
 * onboarding as done in the session and then navigates. The stack's current index is the one
 * source for the page number, the dots and the meaning of a back request. Escape and the back key
 * step back a slide, or close the application when pressed twice in quick succession on the first
 * one.
 */
#include "accounts/ui/onboarding_page.h"
#include "uikit/layout.h"

#include "accounts/ui/account_page_parts.h"
#include "accounts/ui/account_texts.h"
#include "core/navigation/route_extras.h"
#include "uikit/buttons.h"
#include "uikit/l10n.h"
#include "uikit/small_views.h"
#include "uikit/theme.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace accounts {

OnboardingPage::OnboardingPage(AccountSession& session, AccountNavigation navigation, QWidget* parent)
    : QWidget(parent),
      session_(session),
      navigation_(std::move(navigation)) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addStretch();
    auto* skipButton = new QPushButton(this);
    skipButton->setFlat(true);
    skipButton->setObjectName("onboardingSkip");
    uikit::bindText(skipButton, texts::skipThis);
    connect(skipButton, &QPushButton::clicked, this, &OnboardingPage::skip);
    top->addWidget(skipButton);
    layout->addLayout(top);

    pages_ = new QStackedWidget(this);
    const std::pair<uikit::Tx, uikit::Tx> slides[] = {{texts::page1Title, texts::page1Text},
                                                      {texts::page2Title, texts::page2Text}};
    const QString pictures[] = {QStringLiteral("packages/uikit/assets/images/onboarding_1.svg"),
                                QStringLiteral("packages/uikit/assets/images/onboarding_2.svg")};
    for (int i = 0; i < 2; ++i) {
        auto* slide = new QWidget;
        auto* column = new QVBoxLayout(slide);
        if (i == 1) column->addWidget(parts::logo(slide), 0, Qt::AlignHCenter);
        auto* picture = new uikit::FittedPicture(pictures[i], 0, slide);
        picture->setObjectName(QStringLiteral("onboardingPicture%1").arg(i + 1));
        // An explicit minimum replaces the picture's minimum size hint, so a low window can
        // squeeze the picture instead of being held open by it.
        picture->setMinimumHeight(1);
        column->addWidget(picture, 10);
        column->addWidget(parts::textLabel(slides[i].first, 20, 500, slide));
        column->addStretch(1);
        auto* body = parts::textLabel(slides[i].second, 14, 500, slide);
        body->setStyleSheet("color: grey");
        column->addWidget(body);
        column->addStretch(3);
        pages_->addWidget(slide);
    }
    layout->addWidget(pages_, 1);
    auto* nextButton = parts::tallButton(
        texts::next, "onboardingNext", [this] { next(); }, this);
    nextButton_ = nextButton;
    layout->addWidget(nextButton, 0, Qt::AlignHCenter);
    auto* dots = new QHBoxLayout;
    dots->addStretch();
    for (int i = 0; i < 2; ++i) {
        auto* dot = new QLabel(QStringLiteral("●"), this);
        dots_ << dot;
        dots->addWidget(dot);
    }
    dots->addStretch();
    layout->addLayout(dots);
    // The dots take their colour from the stack, so a dot's position in dots_ must match the index
    // of its slide.
    auto paintDots = [this] {
        for (int i = 0; i < dots_.size(); ++i)
            dots_[i]->setStyleSheet(i == pages_->currentIndex()
                                        ? QStringLiteral("color: ") + uikit::css(uikit::colors::primary)
                                        : QStringLiteral("color: lightgrey"));
    };
    // The first slide became current while the slides were being added, before this connection, so
    // the first painting has to be done by hand.
    connect(pages_, &QStackedWidget::currentChanged, this, paintDots);
    paintDots();
}

void OnboardingPage::resizeEvent(QResizeEvent* event) {
    // 400 wide on a wide window, else 40 % of its width.
    nextButton_->setFixedWidth(int(uikit::isWideLayout(this) ? 400 : uikit::percentOfScreenWidth(this, 40)));
    QWidget::resizeEvent(event);
}

int OnboardingPage::currentPage() const { return pages_->currentIndex(); }

// With two slides, index 0 gives 0 + 1 < 2 and moves on; index 1 gives 2 < 2, which fails, and
// finishes the onboarding.
void OnboardingPage::next() {
    if (pages_->currentIndex() + 1 < pages_->count())
        pages_->setCurrentIndex(pages_->currentIndex() + 1);
    else
        complete();
}

void OnboardingPage::skip() { complete(); }

bool OnboardingPage::handleBackRequest(qint64 nowMs) {
    if (pages_->currentIndex() > 0) {
        pages_->setCurrentIndex(pages_->currentIndex() - 1);
        return false;
    }
    // Zero means that no first request was noted yet. After one at 10000, a request at 11400
    // closes (1400 < 1500); one at 11500 does not, and becomes the new first request.
    if (lastBackMs_ != 0 && nowMs - lastBackMs_ < kDoubleBackMs) {
        auto close = closeApplication_ ? closeApplication_ : [] { QCoreApplication::quit(); };
        // The page is the timer's context, so the close is dropped if the page is destroyed within
        // the 200 ms.
        QTimer::singleShot(200, this, close);
        return true;
    }
    lastBackMs_ = nowMs;
    return false;
}

void OnboardingPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        handleBackRequest(QDateTime::currentMSecsSinceEpoch());
        // Accepted even when nothing closes, so the key does not travel on to the parent widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OnboardingPage::complete() {
    // The session is told before the navigation, so sign-in opens with the onboarding already
    // recorded.
    session_.completeOnboarding();
    if (navigation_.go) navigation_.go(QStringLiteral("sign_in"), {});
}

}  // namespace accounts
