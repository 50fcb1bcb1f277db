/*
 * Shows a progress view while the cubit is loading and otherwise the folder, the last backup's
 * details and the button. A click goes to the cubit, whose new state comes back through the
 * subscription into render. The page keeps the previous state beside the new one, so a toast or
 * dialog appears once per change and not on each redraw.
 */
#include "core/backup/ui/data_backup_page.h"

#include "core/backup/ui/backup_texts.h"
#include "uikit/dialogs.h"
#include "uikit/status_views.h"
#include "uikit/toasts.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace core {

DataBackupPage::DataBackupPage(std::unique_ptr<DataBackupCubit> cubit, QString backupsDirectory, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      backupsDirectory_(std::move(backupsDirectory)) {
    setObjectName(QStringLiteral("dataBackupPage"));
    auto* outer = new QVBoxLayout(this);
    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("pageTitle"));
    uikit::bindText(title, backup_texts::dataBackup);
    outer->addWidget(title);

    // The order of insertion matters: render picks the progress view as index 0 and the body as
    // index 1.
    stack_ = new QStackedLayout;
    outer->addLayout(stack_, 1);
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this));

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setAlignment(Qt::AlignCenter);
    auto* icon = new QLabel(QStringLiteral("☁"), body);
    icon->setObjectName(QStringLiteral("cloudUploadIcon"));
    icon->setStyleSheet(QStringLiteral("font-size: 64px;"));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    location_ = new QLabel(body);
    location_->setObjectName(QStringLiteral("backupLocation"));
    lastBackup_ = new QLabel(body);
    lastBackup_->setObjectName(QStringLiteral("lastBackupAt"));
    digest_ = new QLabel(body);
    digest_->setObjectName(QStringLiteral("backupDigest"));
    // Selectable text lets the user copy the folder path and the digest.
    for (QLabel* label : {location_, lastBackup_, digest_}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    backupNow_ = new QPushButton(body);
    backupNow_->setObjectName(QStringLiteral("backupNowButton"));
    uikit::bindText(backupNow_, backup_texts::backupNow);
    column->addWidget(backupNow_, 0, Qt::AlignCenter);
    stack_->addWidget(body);

    // The cubit is the connection's context object, so Qt drops the connection when the cubit is
    // destroyed.
    connect(backupNow_, &QPushButton::clicked, cubit_, [this] { cubit_->backupNow(); });
    // Held by shared pointer so the callback can update it from one emission to the next, although
    // a lambda's captures are const by default.
    auto previous = std::make_shared<DataBackupState>(cubit_->state());
    stateWatch_ = cubit_->subscribe([this, previous](const DataBackupState& state) {
        // Must run before the assignment below; with both states equal no toast or dialog would
        // ever appear.
        render(*previous, state);
        *previous = state;
    });
    // Passing the same state twice refreshes the texts without announcing an old message or alert
    // again.
    uikit::onLanguageChanged(this, [this] { render(cubit_->state(), cubit_->state()); });
}

// Redraws everything from the state, so it may be called at any time. Only the toast and the
// dialog depend on the step from previous to state.
void DataBackupPage::render(const DataBackupState& previous, const DataBackupState& state) {
    stack_->setCurrentIndex(state.status == DataBackupStatus::loading ? 0 : 1);
    // These lines join a translation with a value, so they are rebuilt here rather than bound with
    // bindText.
    location_->setText(uikit::tr2(backup_texts::backupLocation) + QStringLiteral(": \n") + backupsDirectory_);
    lastBackup_->setText(uikit::tr2(backup_texts::lastBackupAt) + QStringLiteral("\n") +
                         state.backupInfo.dateTimeIsoText);
    digest_->setText(uikit::tr2(backup_texts::sha256) + QStringLiteral("\n") + state.backupInfo.sha256);
    // Two successful backups carry the same message, yet both are announced: the cubit passes
    // through loading with an empty message, so the second one again goes from empty to filled.
    if (previous.message.isEmpty() && !state.message.isEmpty())
        uikit::showStatusToast(this, state.message, std::nullopt, uikit::ScaffoldStatus::success);
    // Stays silent while an alert is merely carried along, for example from one redraw to the next
    // after a failed backup.
    if (previous.alert.isEmpty() && !state.alert.isEmpty()) uikit::showStatusAlertDialog(state.alert, this);
}

}  // namespace core
