/*
 * Lays out three panes, for waiting, for starting the import and for its success, and shows the
 * one that fits the cubit's status. A click on the import button goes through requestImport, which
 * either asks for confirmation or explains why there is nothing to import. The result returns as a
 * state through the subscription to render, which switches the pane and opens a dialog for a new
 * alert.
 */
#include "core/backup/ui/import_product_page.h"

#include "core/backup/ui/backup_texts.h"
#include "uikit/dialogs.h"
#include "uikit/labels.h"
#include "uikit/status_views.h"
#include "uikit/theme.h"

#include <QFrame>
#include <QLabel>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

namespace {
// The values are indexes into stack_, so they must match the order in which the constructor adds
// the panes.
enum Pane { loadingPane = 0, formPane = 1, successPane = 2 };
}

ImportProductPage::ImportProductPage(std::unique_ptr<ImportProductCubit> cubit, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)) {
    setObjectName(QStringLiteral("importProductPage"));
    stack_ = new QStackedLayout(this);
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this));

    auto* form = new QWidget(this);
    auto* column = new QVBoxLayout(form);
    column->setAlignment(Qt::AlignCenter);
    auto* card = new QFrame(form);
    card->setFrameShape(QFrame::StyledPanel);
    auto* cardColumn = new QVBoxLayout(card);
    auto* heading = new QLabel(card);
    uikit::bindText(heading, backup_texts::businessType);
    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    // Not bound to a text like the heading, because its content comes from the state; showTypeName
    // fills it.
    typeName_ = new QLabel(card);
    typeName_->setObjectName(QStringLiteral("businessTypeName"));
    cardColumn->addWidget(heading);
    cardColumn->addWidget(divider);
    cardColumn->addWidget(typeName_);
    column->addWidget(card);
    importButton_ = new QToolButton(form);
    importButton_->setObjectName(QStringLiteral("importDataButton"));
    importButton_->setText(QStringLiteral("☁⬇"));
    importButton_->setStyleSheet(QStringLiteral("font-size: 48px;"));
    importButton_->setAutoRaise(true);
    column->addWidget(importButton_, 0, Qt::AlignCenter);
    auto* hint = new QLabel(form);
    uikit::bindText(hint, backup_texts::clickToImport);
    column->addWidget(hint, 0, Qt::AlignCenter);
    stack_->addWidget(form);

    // The success pane has no import button, so the user cannot start the import again from it.
    auto* done = new QWidget(this);
    auto* doneColumn = new QVBoxLayout(done);
    doneColumn->setAlignment(Qt::AlignCenter);
    auto* successCard = new QFrame(done);
    successCard->setObjectName(QStringLiteral("importSuccessCard"));
    successCard->setFrameShape(QFrame::StyledPanel);
    auto* successColumn = new QVBoxLayout(successCard);
    auto* picture = new QLabel(QStringLiteral("✔"), successCard);
    picture->setStyleSheet(QStringLiteral("font-size: 56px; color: %1;").arg(uikit::css(uikit::colors::successDark)));
    picture->setAlignment(Qt::AlignCenter);
    auto* successTitle = new QLabel(successCard);
    uikit::bindText(successTitle, backup_texts::importSuccessful);
    auto* successText = new QLabel(successCard);
    uikit::bindText(successText, backup_texts::dataAvailable);
    successColumn->addWidget(picture);
    successColumn->addWidget(successTitle, 0, Qt::AlignCenter);
    successColumn->addWidget(successText, 0, Qt::AlignCenter);
    doneColumn->addWidget(successCard);
    stack_->addWidget(done);

    connect(importButton_, &QToolButton::clicked, this, &ImportProductPage::requestImport);
    // Remembers the last rendered state between emissions, so render can tell a new alert from one
    // already shown.
    auto previous = std::make_shared<ImportProductState>(cubit_->state());
    stateWatch_ = cubit_->subscribe([this, previous](const ImportProductState& state) {
        render(*previous, state);
        *previous = state;
    });
    // Draws the state the cubit already has, which is loading unless the lookup has answered.
    // Equal arguments mean no dialog opens while the page is still being built.
    render(cubit_->state(), cubit_->state());
    // Only the type's name needs this, as the other texts are bound. The label is the owner of the
    // callback, which reads the cubit's current state.
    uikit::onLanguageChanged(typeName_, [this] { showTypeName(cubit_->state()); });
}

// The server's name of the type, in Bangla where the label table has its key; an empty line
// while the type is unknown.
void ImportProductPage::showTypeName(const ImportProductState& state) {
    const auto& type = state.businessType;
    // Without a key there is nothing to look up in the label table, so the plain name is used.
    // With one, the name goes along as the second argument.
    typeName_->setText(!type                ? QString()
                       : type->key.isEmpty() ? type->name
                                             : uikit::contentKeyLabel(type->key, type->name));
}

void ImportProductPage::requestImport() {
    const auto& type = cubit_->state().businessType;
    // An unknown type and a missing or empty sourceBusinessId all lead to the warning, so no
    // request is sent that the server has no catalogue for.
    if (type && type->hasSourceBusiness()) {
        // The texts are translated at the click, in the language then in use. The import starts
        // from the callback, so dismissing the dialog leaves the state as it was.
        uikit::showConfirmationDialog({uikit::tr2(backup_texts::confirmImport), [this] { cubit_->startDataImport(); }},
                                      this);
        return;
    }
    uikit::showStatusAlertDialog(
        uikit::StatusAlert::warning(uikit::tr2(backup_texts::limitationMessage), uikit::tr2(backup_texts::limitation)),
        this);
}

// Chooses the pane from the status alone, while the dialog depends on the step between the two
// states. A successful import therefore brings both the success pane and a dialog with the cubit's
// success alert.
void ImportProductPage::render(const ImportProductState& previous, const ImportProductState& state) {
    switch (state.status) {
        case DataImportStatus::loading:
            stack_->setCurrentIndex(loadingPane);
            break;
        case DataImportStatus::success:
            stack_->setCurrentIndex(successPane);
            break;
        case DataImportStatus::initial:
        // A failure returns to the form, so the user can try again; the reason is given by the
        // dialog below.
        case DataImportStatus::failure:
            stack_->setCurrentIndex(formPane);
            break;
    }
    // The name is refreshed on each state because the type arrives only with the lookup's answer,
    // after the first render.
    showTypeName(state);
    // A retry that fails again still opens a dialog, since the loading state in between had an
    // empty alert.
    if (previous.alert.isEmpty() && !state.alert.isEmpty()) uikit::showStatusAlertDialog(state.alert, this);
}

}  // namespace core
