/*
 * Shows the create-business form as a sheet at the bottom of a host widget, with a dimming layer
 * behind it. Edits go from the fields into the cubit, and its state changes come back through
 * render, which switches between form and loading view and shows errors and toasts. A save passes
 * an optional session check first, then is submitted, and success runs the opener's callback and
 * closes the sheet. Closing is by deleteLater throughout, so the handler that asked for it can
 * finish first.
 */
#include "accounts/ui/create_business_sheet.h"

#include "accounts/ui/account_page_parts.h"
#include "accounts/ui/account_texts.h"
#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/state_rendering.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "uikit/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace accounts {

namespace {

// Covers the whole host and catches the presses that miss the sheet, so the page beneath can't be
// used while the form is open.
class SheetBarrier : public QWidget {
public:
    SheetBarrier(QWidget* over, std::function<void()> onTap) : QWidget(over), onTap_(std::move(onTap)) {
        setObjectName(QStringLiteral("sheetBarrier"));
        setGeometry(over->rect());
        // A child created after its parent is already visible stays hidden until shown explicitly.
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), uikit::colors::barrier); }
    void mousePressEvent(QMouseEvent* event) override {
        // An accepted press is not passed on to the parent, here the page under the barrier.
        event->accept();
        if (onTap_) onTap_();
    }

private:
    std::function<void()> onTap_;
};

}  // namespace

// shown_ is read from cubit_, which works because cubit_ is declared before it in the class; keep
// that order.
CreateBusinessSheet::CreateBusinessSheet(std::unique_ptr<BusinessEntryCubit> cubit, std::function<void()> onCreated,
                                         QWidget* over)
    : QWidget(over),
      cubit_(this, std::move(cubit)),
      onCreated_(std::move(onCreated)),
      shown_(cubit_->state()) {
    setAutoFillBackground(true);
    setStyleSheet("CreateBusinessSheet { background: white; }");
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    auto* title = parts::textLabel(texts::createNewBusiness, 16, 700, this, false);
    header->addWidget(title, 1);
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setStyleSheet(QStringLiteral("color: ") + uikit::css(uikit::colors::danger));
    connect(close, &QToolButton::clicked, this, &QWidget::deleteLater);
    header->addWidget(close);
    layout->addLayout(header);
    progress_ = parts::loadingView(this);
    layout->addWidget(progress_);
    form_ = new QWidget(this);
    auto* form = new QVBoxLayout(form_);
    form->addWidget(parts::textLabel(texts::selectBusinessType, 12, 400, form_, false));
    types_ = new uikit::BusinessTypeDropdown(form_);
    types_->setObjectName("businessTypeBox");
    // The activated signal comes only from a user's choice, so refilling the box in render doesn't
    // write back to the cubit. The index is applied to the cubit's list, so render must fill the
    // box in that same order.
    connect(types_, &QComboBox::activated, this, [this](int index) {
        const auto& list = cubit_->state().businessTypes;
        if (index >= 0 && index < list.size()) cubit_->setBusinessType(list[index]);
    });
    form->addWidget(types_);
    typeError_ = new QLabel(form_);
    typeError_->setStyleSheet(QStringLiteral("color: ") + uikit::css(uikit::colors::danger));
    typeError_->hide();
    form->addWidget(typeError_);
    name_ = new uikit::BusinessNameField(QString(), form_);
    name_->setObjectName("businessNameField");
    address_ = new uikit::BusinessAddressField(QString(), form_);
    address_->setObjectName("businessAddressField");
    connect(name_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        // Each field sends only its own half of the draft, with nullopt for the other. Validation
        // while typing starts once the state asks for errors, so a new form shows none at the
        // first keystroke.
        cubit_->updateBusinessDraft(text.trimmed(), std::nullopt);
        if (cubit_->state().showErrors) name_->validate();
    });
    connect(address_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        cubit_->updateBusinessDraft(std::nullopt, text.trimmed());
        if (cubit_->state().showErrors) address_->validate();
    });
    form->addWidget(name_);
    form->addWidget(address_);
    // Enter in the last field saves, as the button does.
    connect(address_, &uikit::LabeledTextField::submitted, this, [this] { onBusinessCreated(); });
    auto* saveButton = new uikit::PrimaryButton(
        texts::save, [this] { onBusinessCreated(); }, form_);
    saveButton->setObjectName("createBusinessSave");
    saveButton->setFixedHeight(48);
    form->addWidget(saveButton);
    form->addStretch(1);  // the fields keep their own height; the room left stays below them
    layout->addWidget(form_);
    form_->hide();
    QPointer<CreateBusinessSheet> self(this);
    // The barrier is also deleted late, so a tap could still reach it after the sheet has gone;
    // the guarded pointer makes that tap do nothing.
    barrier_ = new SheetBarrier(over, [self] {
        if (self) self->deleteLater();
    });
    // No layout of the host places the sheet, so its resizes have to be watched to keep the sheet
    // at the bottom.
    over->installEventFilter(this);
    fitToContent();
    // The barrier was created later and so lies above the sheet until this call.
    raise();
    show();
    uikit::renderEachChange(this, cubit_.get(), shown_, &CreateBusinessSheet::render);
    // Draws the state the cubit already had when the sheet was built; comparing it with a default
    // state makes existing business types and a waiting message count as changes.
    render(BusinessEntryState{}, shown_);
}

// Call this before the first save. The sheet doesn't own `auth`, which must outlive it, and a null
// `auth` turns the check off just as an empty check does.
void CreateBusinessSheet::setSessionCheck(core::StoredSessionCheck sessionCheck, AuthService* auth,
                                          std::function<void()> onSignedOut) {
    sessionCheck_ = std::move(sessionCheck);
    auth_ = auth;
    onSignedOut_ = std::move(onSignedOut);
}

void CreateBusinessSheet::onBusinessCreated() {
    if (!sessionCheck_ || !auth_) {
        continueSave(core::StoredSession::valid);
        return;
    }
    parts::whenSessionChecked(sessionCheck_, this, checkingSession_,
                              [this](core::StoredSession session) { continueSave(session); });
}

// Only an expired session stops the save; any other result goes on to submit.
void CreateBusinessSheet::continueSave(core::StoredSession session) {
    QPointer<CreateBusinessSheet> self(this);
    if (session == core::StoredSession::expired) {
        uikit::StatusAlert alert =
            uikit::StatusAlert::warning(uikit::tr2(texts::loginAgain), uikit::tr2(texts::sessionTimeOut));
        // Sign-out waits until the alert is closed, and the sheet may disappear during either
        // wait, so each callback tests the pointer again. onSignedOut_ runs before the deletion is
        // requested, while the sheet's members still exist.
        alert.onClose = [self] {
            if (!self) return;
            self->cubit_->signOutAfterTimeOut(*self->auth_, [self] {
                if (!self) return;
                if (self->onSignedOut_) self->onSignedOut_();
                self->deleteLater();
            });
        };
        uikit::showStatusAlertDialog(alert, this);
        return;
    }
    const QString failedText = uikit::tr2(texts::createNewBusiness) + " " + uikit::tr2(texts::failed);
    const QString successText = uikit::tr2(texts::createNewBusiness) + " " + uikit::tr2(texts::successful);
    cubit_->submitBusiness(
        failedText,
        [self] {
            if (!self) return;
            if (self->onCreated_) self->onCreated_();
            self->deleteLater();
        },
        [this] {
            // Both fields are validated before the results are combined; a direct && would skip
            // the address when the name fails and leave its error unshown.
            const bool nameOk = name_->validate();
            const bool addressOk = address_->validate();
            return nameOk && addressOk;
        },
        successText);
}

// The barrier is a child of the host, not of the sheet, so it doesn't go with it. Left behind, it
// would keep dimming the page and swallowing presses.
CreateBusinessSheet::~CreateBusinessSheet() {
    if (barrier_) barrier_->deleteLater();
}

bool CreateBusinessSheet::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed: the base result is returned so that the host still handles its
    // own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize) fitToContent();
    return QWidget::eventFilter(watched, event);
}

void CreateBusinessSheet::fitToContent() {
    QWidget* over = parentWidget();
    if (!over) return;
    if (barrier_) barrier_->setGeometry(over->rect());
    // The height the content takes at the sheet's full width (wrapped labels), never below its
    // minimum: a smaller sheet squeezes the fields and cuts their outlines.
    QLayout* content = layout();
    if (!content) return;
    int needed = content->hasHeightForWidth() ? content->totalHeightForWidth(over->width())
                                              : content->totalSizeHint().height();
    needed = std::max(needed, content->totalMinimumSize().height());
    // The two-thirds cap wins even over the content's minimum. In a host 400 wide and 900 high,
    // content needing 700 gets 600 and starts at y = 300, while content needing 350 keeps it and
    // starts at y = 550.
    const int height = std::min(needed, over->height() * 2 / 3);
    setGeometry(0, over->height() - height, over->width(), height);
}

bool CreateBusinessSheet::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest) fitToContent();
    return handled;
}

void CreateBusinessSheet::render(const BusinessEntryState& previous, const BusinessEntryState& now) {
    const bool loading = now.status == BusinessEntryStatus::loading;
    progress_->setVisible(loading);
    form_->setVisible(!loading);
    // The count test also refills a box that doesn't match an unchanged list, for example three
    // types in both states but none in the box. Other state changes leave the box alone.
    if (previous.businessTypes != now.businessTypes || types_->count() != now.businessTypes.size()) {
        QList<uikit::BusinessTypeChoice> choices;
        for (const BusinessType& type : now.businessTypes) choices.push_back({type.contentKey, type.name});
        types_->setTypes(choices);
    }
    // The missing type is derived from an empty id, and is reported only once errors are asked
    // for.
    typeError_->setVisible(now.showErrors && now.businessType.id.isEmpty());
    typeError_->setText(uikit::tr2(texts::businessTypeRequired));
    // Only the step from no message to a message raises a toast, so later renders with the same
    // text don't repeat it. It belongs to the host because the sheet may be closing.
    if (previous.message.isEmpty() && !now.message.isEmpty() && parentWidget())
        uikit::showStatusToast(parentWidget(), now.message, std::nullopt,
                               now.status == BusinessEntryStatus::success ? uikit::ScaffoldStatus::success
                                                                           : uikit::ScaffoldStatus::error);
    // The form and the loading view differ in height, so a status change needs a new fit.
    if (previous.status != now.status) fitToContent();
}

// The sheet shows itself and is owned by `over`. It also deletes itself on closing, so a caller
// that keeps the result should hold it in a QPointer.
CreateBusinessSheet* showCreateBusinessSheet(BusinessRepository& businesses, BusinessTypeRepository& types,
                                             const QString& userId, std::function<void()> onCreated, QWidget* over) {
    return new CreateBusinessSheet(std::make_unique<BusinessEntryCubit>(businesses, types, userId),
                                   std::move(onCreated), over);
}

}  // namespace accounts
