#include "sales/ui/sale_entry_tab_frame.h"

#include "sales/ui/sale_cart_table.h"
#include "sales/ui/sale_charges_dialog.h"
#include "core/foundation/guarded.h"
#include "uikit/tables.h"
#include "uikit/search_dropdown_field.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "vouchers/entry/ui/busy_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace sales {

SaleEntryTabFrame::SaleEntryTabFrame(std::unique_ptr<SaleEntryCubit> cubit, SaleEntryTabOptions options,
                                     SalePanelHooks hooks, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      options_(std::move(options)),
      hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("saleEntryTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    stack_ = new QStackedWidget(this);
    outer->addWidget(stack_);
    QProgressBar* busy = vouchers::entry::busyBar(stack_, QStringLiteral("saleTabBusy"));
    auto* waiting = new QWidget(stack_);
    auto* waitingLayout = new QVBoxLayout(waiting);
    waitingLayout->addStretch(1);
    waitingLayout->addWidget(busy);
    waitingLayout->addStretch(1);
    stack_->addWidget(waiting);

    body_ = new QWidget(stack_);
    row_ = new QHBoxLayout(body_);
    row_->setContentsMargins(0, 0, 0, 0);
    left_ = new QVBoxLayout;
    row_->addLayout(left_, 5);
    row_->addSpacing(8);
    stack_->addWidget(body_);

    bindShortcuts();
    qApp->installEventFilter(this);
    watch_ = cubit_->subscribe([this](const SaleEntryState& s) { follow(s); });
    follow(cubit_->state());
    if (!options_.inSteps) {
        completeBuild();
        return;
    }
    // A timer's turn each, not a posted call: posted calls run in one batch with the window's events.
    stepTimer_ = new QTimer(this);
    stepTimer_->setSingleShot(true);
    stepTimer_->setInterval(1);
    connect(stepTimer_, &QTimer::timeout, this,
            core::guarded(
                [this] {
                    runStep();
                    planNextStep();
                },
                QStringLiteral("SaleEntryTabFrame")));
    planNextStep();
}

void SaleEntryTabFrame::planNextStep() {
    if (stepTimer_ && !isBuilt()) stepTimer_->start();
}

void SaleEntryTabFrame::completeBuild() {
    if (stepTimer_) stepTimer_->stop();
    while (!isBuilt()) runStep();
}

void SaleEntryTabFrame::runStep() {
    // A part made while the tab is on screen shows at once (the layout would show it a turn later).
    auto place = [this](QWidget* part) {
        if (body_->isVisible()) part->show();
    };
    // Polished on a turn of its own while hidden; a tab on screen is polished by its show.
    auto polish = [this](QWidget* part) {
        if (options_.inSteps && !isVisible()) part->ensurePolished();
    };
    switch (nextStep_++) {
        case 0:
            editor_ = new SaleLineEditor(*cubit_, options_.editor, body_);
            left_->addWidget(editor_, 5);
            left_->addSpacing(8);
            place(editor_);
            break;
        case 1:
            polish(editor_);
            break;
        case 2: {
            QWidget* editFocus =
                options_.editor.barcodeReader ? editor_->scanTarget() : editor_->priceField()->lineEdit();
            cart_ = new SaleCartTable(*cubit_, editor_->scanTarget(), editFocus, body_);
            left_->addWidget(cart_, 7);
            place(cart_);
            break;
        }
        case 3:
            polish(cart_);
            break;
        case 4:
            panel_ = new SalePanel(*cubit_, options_.panel, std::move(hooks_), body_);
            // The panel fills the column: its fields scroll only when the window is too short for them.
            row_->addWidget(panel_, 2);
            place(panel_);
            if (pageState_) panel_->setPageState(*std::exchange(pageState_, std::nullopt));
            // Tab goes from the line editor to the cart, and from there on into the panel.
            QWidget::setTabOrder(editor_->resetButton(), cart_->table()->view());
            // The tab hears each state after its parts, as when it made them in its constructor.
            watch_ = cubit_->subscribe([this](const SaleEntryState& s) { follow(s); });
            break;
        case 5:
            polish(panel_);
            break;
        default:
            // Laid out now, hidden, so that showing it costs its show and paint alone.
            if (options_.inSteps && !isVisible()) {
                ensurePolished();
                if (QLayout* own = layout()) own->activate();
            }
            break;
    }
}

SaleLineEditor* SaleEntryTabFrame::editor() const {
    if (!isBuilt()) const_cast<SaleEntryTabFrame*>(this)->completeBuild();
    return editor_;
}

SaleCartTable* SaleEntryTabFrame::cartTable() const {
    if (!isBuilt()) const_cast<SaleEntryTabFrame*>(this)->completeBuild();
    return cart_;
}

SalePanel* SaleEntryTabFrame::panel() const {
    if (!isBuilt()) const_cast<SaleEntryTabFrame*>(this)->completeBuild();
    return panel_;
}

void SaleEntryTabFrame::showEvent(QShowEvent* event) {
    completeBuild();
    QWidget::showEvent(event);
}

QWidget* SaleEntryTabFrame::focusTarget() const { return editor()->scanTarget(); }

void SaleEntryTabFrame::focusEntry() {
    if (focusedOnce_) editor()->focusScanTarget();
}

bool SaleEntryTabFrame::tearDownStep() {
    if (!tearingDown_) {
        tearingDown_ = true;
        watch_.cancel();
        if (stepTimer_) stepTimer_->stop();
    }
    auto take = [](auto*& part) {
        if (!part) return false;
        delete std::exchange(part, nullptr);
        return true;
    };
    return take(panel_) || take(cart_) || take(editor_);
}

void SaleEntryTabFrame::setPageState(const SaleEntryPageState& page) {
    if (tearingDown_) return;
    cubit_->offerChargeTemplates(page.chargeTemplates);
    if (panel_)
        panel_->setPageState(page);
    else
        pageState_ = page;
}

void SaleEntryTabFrame::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    editor()->focusScanTarget();
}

bool SaleEntryTabFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !isAncestorOf(widget)) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() != Qt::ControlModifier) return false;
    switch (key->key()) {
    case Qt::Key_P:
    case Qt::Key_E:
    case Qt::Key_C:
    case Qt::Key_D:
    case Qt::Key_R:
    case Qt::Key_A:
        // The counter's keys win in every field, Ctrl+C ("Select Party") and Ctrl+A (the additional
        // charges) too: the fields select their text on focus, so copy and select-all by these keys
        // would take them nearly always. Left unaccepted, the key goes to the tab's shortcut.
        return true;
    default:
        return false;
    }
}

void SaleEntryTabFrame::follow(const SaleEntryState& s) {
    // The indicator shows only until the tab first leaves loading (a save's loading keeps the tab).
    stack_->setCurrentIndex(s.status == SaleEntryTabStatus::loading && !focusedOnce_ ? 0 : 1);
    if (stack_->currentIndex() == 1 && !focusedOnce_) {
        focusedOnce_ = true;
        // A tab built ahead, still hidden, leaves the focus where the cashier is.
        QTimer::singleShot(0, this, [this] {
            if (isVisible()) editor()->focusScanTarget();
        });
    }
    // One toast for each change of the message from empty to a text.
    if (lastMessage_.isEmpty() && !s.message.isEmpty()) {
        const bool failed = s.status == SaleEntryTabStatus::failure;
        uikit::showStatusToast(this, s.message,
                               failed ? std::optional<QColor>(uikit::colors::errorRed) : std::nullopt,
                               failed ? uikit::ScaffoldStatus::error : uikit::ScaffoldStatus::info);
        // A saved tab is already closed and hidden: focusing its field would take the keyboard
        // from the tab that follows it (and lose it with the closed tab's deletion).
        if (isVisible()) editor()->focusScanTarget();
    }
    lastMessage_ = s.message;
}

void SaleEntryTabFrame::bindShortcuts() {
    auto bind = [this](QKeySequence keys, std::function<void()> action) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, std::move(action));
    };
    auto focusAll = [](QLineEdit* edit) {
        edit->setFocus();
        if (!edit->text().isEmpty()) edit->selectAll();
    };
    bind(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { editor()->productPicker()->field()->lineEdit()->setFocus(); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_E), [this, focusAll] { focusAll(editor()->priceField()->lineEdit()); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_C), [this] { panel()->customerField()->lineEdit()->setFocus(); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_D),
         [this, focusAll] { focusAll(panel()->discountPercentField()->lineEdit()); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_R), [this] {
        editor()->resetKeepingQuantityAndNote();
        editor()->focusScanTarget();
    });
    bind(QKeySequence(Qt::CTRL | Qt::Key_A),
         [this] { showSaleAdditionalChargesDialog(this, *cubit_, panel()->paidField()->lineEdit()); });
    bind(QKeySequence(Qt::Key_Escape), [this] {
        QWidget* product = editor()->productPicker()->field()->lineEdit();
        // The tab keeps the focus, so its shortcuts still answer.
        if (product->hasFocus()) setFocus(Qt::ShortcutFocusReason);
    });
}

}  // namespace sales
