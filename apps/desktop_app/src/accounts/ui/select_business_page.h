#pragma once
// The choice of business after a sign-in, with the first download of its data.
#include "core/foundation/page_state.h"
#include "accounts/state/business_cubits.h"
#include "core/tokens/session_token_repository.h"
#include "accounts/ui/account_navigation.h"

#include <memory>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QStackedWidget;
class QVBoxLayout;

namespace uikit {
class PrimaryButton;
}

namespace accounts {

// "Loading " + progress × 100 with two decimals + "%"; none for a progress of 0 (unknown).
std::optional<QString> downloadProgressLabel(double progress);

// The sync engine's download progress (0 to 1) now and on every change, until the returned
// function is called.
using DownloadProgressSource = std::function<std::function<void()>(std::function<void(double)>)>;

// Opens the create-business form over the page.
using CreateBusinessOpener = std::function<void(QWidget* over, std::function<void()> onCreated)>;

class SelectBusinessPage : public QWidget {
    Q_OBJECT
public:
    // `watchCurrentBusinessId` delivers the application's current business id; a change of it
    // moves the page on to "dashboard". `sessionCheck` reads the stored session before "Next".
    SelectBusinessPage(std::unique_ptr<BusinessSelectionCubit> cubit, AccountNavigation navigation,
                       std::function<std::function<void()>(std::function<void(const QString&)>)> watchCurrentBusinessId,
                       core::StoredSessionCheck sessionCheck, CreateBusinessOpener openCreate,
                       QWidget* parent = nullptr);
    ~SelectBusinessPage() override;
    BusinessSelectionCubit& cubit() const { return *cubit_; }
    void checkSessionBeforeBusinessSelect();
    // Shows the download progress while the chosen business's data arrive.
    void setDownloadProgressSource(const DownloadProgressSource& source);
    double downloadProgress() const { return progress_; }

private:
    void continueNext(core::StoredSession session);
    bool checkingSession_ = false;
    void moveOn();
    void moveOnWhenDownloaded();
    bool movedOn_ = false;
    void render(const BusinessSelectionState& previous, const BusinessSelectionState& now);
    void rebuildList(const BusinessSelectionState& state);
    void confirmSignOut();
    void signOutToSignIn(bool discardUnsent);
    core::PageState<BusinessSelectionCubit> cubit_;
    AccountNavigation navigation_;
    core::StoredSessionCheck sessionCheck_;
    CreateBusinessOpener openCreate_;
    std::function<void()> stopWatch_;
    QStackedWidget* body_;
    QWidget* loading_;
    QWidget* downloading_ = nullptr;
    QProgressBar* downloadBar_ = nullptr;
    QLabel* downloadLabel_ = nullptr;
    std::function<void()> stopProgress_;
    double progress_ = 0;
    QWidget* list_;
    QVBoxLayout* tiles_;
    QLabel* selectedLine_;
    QWidget* none_;
    uikit::PrimaryButton* noneButton_;
    QWidget* next_ = nullptr;
    BusinessSelectionState shown_;
    std::optional<QString> lastBusinessId_;
};

}  // namespace accounts
