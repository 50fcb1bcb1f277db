/*
 * Shows one warranty with its figures and three step cards for claim, receipt and delivery, or a
 * not-found view in their place. The cards and figures hold no data of their own: render fills
 * them from the cubit's state on each change and language switch. A tap goes from a card to its
 * open method, which checks the state again and shows a dialog; the dialog's answer goes to the
 * cubit, whose next state comes back through render.
 */
#include "stock/ui/warranty_details_page.h"

#include "parties/data/party_models.h"
#include "stock/ui/warranty_dialogs.h"
#include "stock/ui/warranty_list_page.h"
#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/dates.h"
#include "stock/ui/warranty_screen_texts.h"
#include "uikit/l10n.h"
#include "uikit/screen_blocks.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace stock {
namespace {

using namespace warranty_screen;



QString dateText(qint64 ms) { return uikit::formatEpochMillisAsDate(uikit::currentLocale(), ms); }
QString orNA(const QString& text) { return text.isEmpty() ? QStringLiteral("N/A") : text; }
QString days(qint64 n) { return uikit::currentLocale().toString(n) + QStringLiteral(" ") + txt(kDays); }

QLabel* boldLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

}  // namespace

// Builds the card without texts; showStep must fill it before it means anything. Taps are ignored
// until showStep says the card is tappable.
WarrantyStepCard::WarrantyStepCard(const QString& objectName, std::function<void()> onTap, QWidget* parent)
    : QFrame(parent),
      onTap_(std::move(onTap)) {
    setObjectName(objectName);
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    title_ = boldLabel(this);
    row->addWidget(title_, 1);
    tick_ = new QCheckBox(this);
    // The tick only displays the step. Letting mouse events through means a click on it reaches
    // the card, and without focus the keyboard cannot toggle it either.
    tick_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    tick_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(tick_);
    column->addLayout(row);
    dates_ = new QWidget(this);
    auto* grid = new QGridLayout(dates_);
    grid->setContentsMargins(0, 4, 0, 0);
    // The pairs go in grid columns 0 and 2 (i * 2), which leaves column 1 for the divider,
    // spanning the label row and the value row.
    for (int i = 0; i < 2; ++i) {
        labels_[i] = boldLabel(dates_);
        values_[i] = new QLabel(dates_);
        values_[i]->setObjectName(objectName + QStringLiteral("Value%1").arg(i));
        grid->addWidget(labels_[i], 0, i * 2);
        grid->addWidget(values_[i], 1, i * 2);
    }
    auto* divider = new QFrame(dates_);
    divider->setFrameShape(QFrame::VLine);
    grid->addWidget(divider, 0, 1, 2, 1);
    column->addWidget(dates_);
}

void WarrantyStepCard::showStep(const QString& title, bool done, bool tappable, const QString& firstLabel,
                            const QString& firstValue, const QString& secondLabel, const QString& secondValue) {
    title_->setText(title);
    tick_->setChecked(done);
    tappable_ = tappable;
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The dates row is shown only for a finished step, so values passed for an unfinished one,
    // such as a date not yet set, are filled in but not seen.
    dates_->setVisible(done);
    labels_[0]->setText(firstLabel);
    values_[0]->setText(firstValue);
    labels_[1]->setText(secondLabel);
    values_[1]->setText(secondValue);
}

// Acts on release, and only if the pointer is still inside the card, so a press can be called off
// by dragging away. The handler runs last, after the base class has had the event.
void WarrantyStepCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (tappable_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
        onTap_();
}

WarrantyDetailsPage::WarrantyDetailsPage(std::unique_ptr<WarrantyDetailsCubit> cubit, std::function<void()> onBack,
                                         WarrantyClock now, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      onBack_(std::move(onBack)),
      now_(clockOrSystem(std::move(now))) {
    setObjectName(QStringLiteral("warrantyDetailsPage"));
    // The stack holds the details at index 0 and the not-found view at index 1, in the order they
    // are added below; render selects by those numbers.
    const auto [stack, body, column] = uikit::stackedBody(this, 16);
    stack_ = stack;
    column->setSpacing(12);
    date_ = new QLabel(body);
    date_->setObjectName(QStringLiteral("warrantyDetailsDate"));
    date_->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText)));
    column->addWidget(date_);
    auto* figures = new QWidget(body);
    auto* grid = new QGridLayout(figures);
    // There are seven headings but six value labels, because the badge stands in for the value
    // under the third heading, the status.
    for (int i = 0; i < 7; ++i) heads_[i] = boldLabel(figures);
    for (int i = 0; i < 6; ++i) {
        values_[i] = new QLabel(figures);
        values_[i]->setObjectName(QStringLiteral("warrantyDetailsValue%1").arg(i));
    }
    badge_ = new uikit::StatusBadge(QString(), uikit::ConditionTextType::negative, true, figures);
    badge_->setObjectName(QStringLiteral("warrantyDetailsStatus"));
    // Customer, mobile, status; then serial, warranty, remaining, claim before.
    grid->addWidget(heads_[0], 0, 0);
    grid->addWidget(heads_[1], 0, 1);
    grid->addWidget(heads_[2], 0, 2);
    grid->addWidget(values_[0], 1, 0);
    grid->addWidget(values_[1], 1, 1);
    grid->addWidget(badge_, 1, 2, Qt::AlignLeft);
    // The second line skips past the first: headings continue at 3 and values at 2, as the badge
    // took one place. For i = 0 that is heading 3 over value 2, the serial number; for i = 3,
    // heading 6 over value 5.
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(heads_[3 + i], 2, i);
        grid->addWidget(values_[2 + i], 3, i);
    }
    column->addWidget(figures);
    claim_ = new WarrantyStepCard(QStringLiteral("warrantyClaimCard"), [this] { openClaim(); }, body);
    receive_ = new WarrantyStepCard(QStringLiteral("warrantyReceiveCard"), [this] { openReceive(); }, body);
    delivery_ = new WarrantyStepCard(QStringLiteral("warrantyDeliveryCard"), [this] { openDelivery(); }, body);
    for (WarrantyStepCard* card : {claim_, receive_, delivery_}) column->addWidget(card);
    column->addStretch(1);
    stack_->addWidget(body);

    auto* gone = new QWidget(this);
    auto* goneColumn = new QVBoxLayout(gone);
    goneColumn->addStretch(1);
    missing_ = new QLabel(gone);
    missing_->setObjectName(QStringLiteral("warrantyNotFound"));
    missing_->setAlignment(Qt::AlignCenter);
    goneColumn->addWidget(missing_);
    auto* back = new uikit::PrimaryButton(kBack, [this] {
        if (onBack_) onBack_();
    }, gone);
    back->setObjectName(QStringLiteral("warrantyNotFoundBack"));
    goneColumn->addWidget(back, 0, Qt::AlignCenter);
    goneColumn->addStretch(1);
    stack_->addWidget(gone);

    // Connected before the first render, which then draws the state the cubit already holds.
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    uikit::onLanguageChanged(this, [this] { render(); });
    render();
}

// The step is checked again here, though the card is tappable under the same rule, so the dialog
// opens by the state at the time of the tap and never for a warranty that was not found.
void WarrantyDetailsPage::openClaim() {
    const WarrantyDetail& d = cubit_->state().detail;
    if (!warrantyStepActions(d).claim || cubit_->state().notFound) return;
    showWarrantyStepDialog(this, new WarrantyClaimDialog(d.isDelivery, d.deliveryDate, d.isDelivery && !d.isReceive,
                                                         [this](const std::optional<QDateTime>& date) {
                                                             cubit_->claimWarranty(date);
                                                         }));
}

// The claim date is passed as a function, so the dialog reads the state at the time it asks; the
// received flag and the replacement serial are fixed when it opens.
void WarrantyDetailsPage::openReceive() {
    const WarrantyDetail& d = cubit_->state().detail;
    if (!warrantyStepActions(d).receive || cubit_->state().notFound) return;
    showWarrantyStepDialog(
        this, new WarrantyReceiveDialog(
                  d.isReceive, [this] { return cubit_->state().detail.claimDate; },
                  d.replaceProductSerialNo.value_or(QString()),
                  [this](const std::optional<QDateTime>& date, bool update, const QString& serial) {
                      cubit_->receiveWarranty(date, update, serial);
                  }));
}

// The dialog gets the whole detail through a function and so can see changes made while it is
// open.
void WarrantyDetailsPage::openDelivery() {
    const WarrantyDetail& d = cubit_->state().detail;
    if (!warrantyStepActions(d).deliver || cubit_->state().notFound) return;
    showWarrantyStepDialog(this, new WarrantyDeliveryDialog(
                                     [this] { return cubit_->state().detail; },
                                     [this](const std::optional<QDateTime>& date, bool update, const QString& serial) {
                                         cubit_->deliverWarranty(date, update, serial);
                                     }));
}

// Refills every text each time, which also serves a language switch. Only the message toast
// depends on what was shown before.
void WarrantyDetailsPage::render() {
    const WarrantyDetailsState& s = cubit_->state();
    stack_->setCurrentIndex(s.notFound ? 1 : 0);
    missing_->setText(txt(kNotFound));
    const WarrantyDetail& d = s.detail;
    // A date of zero means none and leaves the label empty; it would otherwise be formatted as a
    // day in 1970.
    date_->setText(d.warrantyDate ? dateText(d.warrantyDate) : QString());
    const Tx heads[7] = {kCustomerName, kMobile, kStatus, kSerialNo, kWarranty, kRemaining, kClaimBefore};
    for (int i = 0; i < 7; ++i) heads_[i]->setText(txt(heads[i]));
    // The customer, warranty and product may each be absent, so every read of them is tested first
    // and falls back to N/A or to 0 days.
    values_[0]->setText(orNA(d.customer ? parties::shownPartyName(*d.customer) : QString()));
    values_[1]->setText(orNA(d.customer ? d.customer->mobileNumber : QString()));
    const WarrantyType type = warrantyTypeOf(d);
    badge_->setText(warrantyStepText(type));
    badge_->setTone(toneOf(type));
    values_[2]->setText(orNA(d.warranty ? d.warranty->productSerialNo : QString()));
    values_[3]->setText(days(d.product ? d.product->warrantyDays : 0));
    // The remaining days are worked out from the page's clock at each render, so they stand as
    // they were at the last one.
    values_[4]->setText(days(remainingWarrantyDays(d.warranty, now_())));
    values_[5]->setText(txt(kNo));

    const WarrantyStepActions actions = warrantyStepActions(d);
    // Both the warranty and its supplier are tested, in that order, as the second is reached
    // through the first.
    const QString supplier = d.warranty && d.warranty->supplier ? d.warranty->supplier->partyName : QString();
    claim_->showStep(txt(kClaimed), d.isClaim, actions.claim, txt(kSupplier), orNA(supplier), txt(kClaimDate),
                 dateText(d.claimDate));
    receive_->showStep(txt(kReceived), d.isReceive, actions.receive, txt(kReceivedDate), dateText(d.receiveDate),
                   txt(kReplacedSerial), d.replaceProductSerialNo.value_or(QString()));
    delivery_->showStep(txt(kDelivered), d.isDelivery, actions.deliver, txt(kDeliveredDate), dateText(d.deliveryDate),
                    txt(kDeliveredSerial), d.deliveryProductSerialNo.value_or(QString()));

    // A message is announced once: render also runs for other changes and language switches, when
    // the state may still carry it. Going from empty to "Saved" shows a toast; a further render
    // with "Saved" shows none; after an empty message in between, "Saved" shows again.
    const bool fresh = !s.message.isEmpty() && (!shown_ || shown_->message.isEmpty() || shown_->message != s.message);
    // Stored before the early return, so that a state without a message is remembered too and the
    // same text can be announced later.
    shown_ = s;
    if (!fresh) return;
    uikit::showStatusToast(window(), s.message, std::nullopt,
                           s.status == WarrantyDetailsStatus::failure ? uikit::ScaffoldStatus::error
                                                                      : uikit::ScaffoldStatus::success);
}

}  // namespace stock
