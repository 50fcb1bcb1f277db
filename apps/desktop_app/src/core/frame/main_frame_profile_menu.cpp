// The app bar's profile menu: the user's profile, the business profile and sign-out.
#include "core/frame/main_frame.h"

#include "core/foundation/guarded.h"
#include "core/foundation/open_carts.h"
#include "core/frame/app_bar_logic.h"
#include "core/frame/frame_texts.h"
#include "core/navigation/navigator.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

namespace {
// Closes a pop-up menu as menus do: Escape, or a press anywhere outside it (a press on its own
// toggle button is left to that button).
class ProfileMenuDismisser : public QObject {
public:
    // The menu is the parent, so this object goes with it and the application drops the filter
    // then. That is why menu_ can be a plain pointer.
    ProfileMenuDismisser(QWidget* menu, QWidget* toggle) : QObject(menu), menu_(menu), toggle_(toggle) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter sees the events of the whole application, so a hidden menu must let all of
        // them through, Escape included.
        if (!menu_->isVisible()) return false;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            menu_->hide();
            // Escape is used up here, so it does not also act on the widget that has the focus.
            return true;
        }
        // The press reaches the window before the widget under it: only a widget's press is judged
        // (else the menu closed before its item got the click).
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::MouseButtonPress && widget) {
            const bool inside = widget == menu_ || menu_->isAncestorOf(widget);
            // If the press on the toggle hid the menu, the click that follows would find it hidden
            // and open it again.
            const bool onToggle = toggle_ && (widget == toggle_ || toggle_->isAncestorOf(widget));
            if (!inside && !onToggle) menu_->hide();
        }
        // The press goes on to its widget, so one click outside both closes the menu and does what
        // it hit.
        return false;
    }

private:
    QWidget* menu_;
    // The toggle does not own this object and may go before it; the pointer then turns null.
    QPointer<QWidget> toggle_;
};
}  // namespace

// The menu is built on the first call and only shown or hidden afterwards. The user name and the
// position are set again each time it opens.
void MainFrame::toggleProfileMenu() {
    if (profileMenu_ && profileMenu_->isVisible()) {
        profileMenu_->hide();
        return;
    }
    if (!profileMenu_) {
        // A child of the window, not of the frame, so the menu can lie over the page and move
        // takes window coordinates.
        auto* menu = new QFrame(window());
        menu->setObjectName("profileMenu");
        menu->setFrameShape(QFrame::StyledPanel);
        menu->setAutoFillBackground(true);
        auto* column = new QVBoxLayout(menu);
        auto* header = new QLabel(menu);
        header->setObjectName("profileMenuUser");
        column->addWidget(header);
        const struct {
            const char* name;
            uikit::Tx text;
        } items[] = {
            {"profileUser", frame_texts::userProfile},
            {"profileBusiness", frame_texts::businessProfile},
            {"profileSignOut", frame_texts::signOut},
        };
        // The index picks both the row and its action: 0 the user's profile, 1 the business
        // profile, 2 signing out. Reordering the table means changing the handler too.
        for (int i = 0; i < 3; ++i) {
            auto* line = new QFrame(menu);
            line->setFrameShape(QFrame::HLine);
            column->addWidget(line);
            auto* item = new QPushButton(menu);
            item->setObjectName(items[i].name);
            item->setFlat(true);
            uikit::bindText(item, items[i].text);
            connect(item, &QPushButton::clicked, this,
                    guarded(
                        [this, menu, i] {
                            menu->hide();  // close first, then act
                            if (i == 2) return confirmSignOut();
                            if (context_.navigator && context_.roles)
                                openProfileMenuRoute(
                                    *context_.navigator,
                                    routeOf(i == 0 ? RouteRole::userProfile : RouteRole::businessProfile),
                                    *context_.roles);
                        },
                        "MainFrame"));
            column->addWidget(item);
        }
        menu->resize(240, 180);
        new ProfileMenuDismisser(menu, findChild<QWidget*>("profileButton"));
        profileMenu_ = menu;
    }
    profileMenu_->findChild<QLabel*>("profileMenuUser")->setText(lastState_.user.userName);
    // Keeps 8 pixels from the right edge: a window 1280 wide and a menu 240 wide give x = 1032.
    profileMenu_->move(window()->width() - profileMenu_->width() - 8, appBarHeight_);
    profileMenu_->show();
    profileMenu_->raise();
}

// Only the dialog's confirmation asks the cubit to sign out. The number of open carts goes into
// the question, and counts as 0 when no callback provides it.
void MainFrame::confirmSignOut() {
    uikit::ConfirmationDialog dialog;
    dialog.message = core::withCartsThatWouldGo(uikit::tr2(frame_texts::signOutQuestion),
                                          context_.openCarts ? context_.openCarts() : 0);
    dialog.onConfirm = [this] { cubit_->requestSignOut(); };
    uikit::showConfirmationDialog(dialog, this);
}

}  // namespace core
