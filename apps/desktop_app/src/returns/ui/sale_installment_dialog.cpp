/*
 * Builds the dialog that splits a sale's due amount into installments and records the guarantor
 * beside them. The dialog owns the InstallmentPlanCubit: typing and choosing go to the cubit, and
 * its new state comes back through render(), which raises rendering_ so that its own writes are
 * not taken for input. The schedule list works on the same cubit but subscribes for itself and
 * redraws only when the installments differ. Save reads the plan from the state, asks to be closed
 * and then calls the callback.
 */
#include "returns/ui/sale_installment_dialog.h"

#include "uikit/amount_input_field.h"
#include "uikit/buttons.h"
#include "uikit/choice_fields.h"
#include "uikit/dates.h"
#include "uikit/dialogs.h"
#include "uikit/filters.h"
#include "uikit/icons.h"
#include "uikit/labels.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "returns/ui/sale_installment_dialog_texts.h"
#include "vouchers/entry/ui/scrolled_column.h"
#include "vouchers/entry/ui/dialog_card.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace returns {

namespace {
// The position in this list is the dropdown's index in both directions: choosing index 1 sends
// weekly, and a state with weekly selects index 1. A new order also changes what the initial index
// 2 in the dialog's constructor means.
const std::vector<uikit::OptionKey> kPeriods{uikit::OptionKey::daily, uikit::OptionKey::weekly,
                                             uikit::OptionKey::monthly};

// Built from kPeriods so that labels and indexes stay in step. The combo box holds plain strings,
// so the language handler calls this again.
QStringList periodLabels() {
    QStringList out;
    for (uikit::OptionKey k : kPeriods) out << uikit::enumLabel(k);
    return out;
}

// A whole amount keeps its ".0".
QString plainNumber(double value) {
    QString text = QString::number(value, 'g', 15);
    // 1500 prints as "1500" and becomes "1500.0", while 1234.5 stays as it is. From 1e15 on, 15
    // digits no longer suffice and the text turns to "1e+15", where an added ".0" would spoil the
    // exponent.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
    return text;
}

QLabel* rowLabel(uikit::Tx text, QWidget* parent) {
    auto* label = new QLabel(parent);
    uikit::bindText(label, text);
    label->setFont(uikit::appFont(13, 500));
    return label;
}

// Setting a line edit's text moves its cursor to the end. Leaving equal text alone lets the user
// type in the middle of a word while the state echoes each keystroke.
void setTextIfDifferent(uikit::LabeledTextField* field, const QString& text) {
    if (field->text() != text) field->setText(text);
}

}  // namespace

// ---- The schedule ----

InstallmentScheduleList::InstallmentScheduleList(InstallmentPlanCubit& cubit, int decimals, QWidget* parent)
    : QWidget(parent), cubit_(cubit), decimals_(decimals) {
    setObjectName(QStringLiteral("installmentScheduleList"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const vouchers::entry::ScrolledColumn scrolled = vouchers::entry::scrolledColumn(this);
    rows_ = scrolled.column;
    rows_->setSpacing(6);
    // The stretch stays the last item and keeps a few rows at the top; follow() inserts new rows
    // in front of it.
    rows_->addStretch(1);
    outer->addWidget(scrolled.scroll);
    // At most 400 high; less when the window is short, so that Save stays on screen.
    setMinimumHeight(140);
    setMaximumHeight(400);
    // The first fill uses the state as it is now; the subscription below brings the later ones.
    follow(cubit_.state().installments);
    watch_ = cubit_.subscribe([this](const InstallmentPlanState& s) { follow(s.installments); });
}

// Brings the rows in line with the installments by reusing existing widgets: the row count is
// adjusted at the end of the list, then every row's texts are refreshed. rowWidgets_, dates_ and
// amounts_ must keep equal lengths, since one index serves all three.
void InstallmentScheduleList::follow(const std::vector<books::SaleInstallment>& installments) {
    // The cubit also reports changes that leave the schedule alone, such as a guarantor's name,
    // and those stop here. An empty first plan stops here too, as shown_ starts empty.
    if (installments == shown_) return;
    shown_ = installments;
    // Surplus rows go from the end; missing ones are added.
    while (rowWidgets_.size() > installments.size()) {
        // Deleting the row also deletes its button and amount field, which are its children, so
        // their pointers have to leave the other two vectors in the same pass.
        delete rowWidgets_.back();
        rowWidgets_.pop_back();
        dates_.pop_back();
        amounts_.pop_back();
    }
    while (rowWidgets_.size() < installments.size()) {
        // Rows come and go only at the end, so a row keeps this index for life and the click
        // handler may capture it.
        const int index = int(rowWidgets_.size());
        auto* row = new QWidget(rows_->parentWidget());
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* date = new QPushButton(row);
        date->setObjectName(QStringLiteral("installmentDueDate_%1").arg(index));
        date->setIcon(uikit::kitIcon(uikit::KitIcon::calendar, uikit::colors::primary, 18));
        date->setCursor(Qt::PointingHandCursor);
        connect(date, &QPushButton::clicked, this, [this, index] {
            // The installment is looked up at the click, not when the row was made, because the
            // row may have been given another installment since.
            if (index >= int(shown_.size())) return;
            const books::SaleInstallment chosen = shown_[size_t(index)];
            // The picker answers through a callback, by which time the list may have been
            // destroyed; the QPointer is then null and the answer is dropped.
            QPointer<InstallmentScheduleList> self(this);
            // Not before today.
            uikit::pickDate(
                this, QDateTime::fromMSecsSinceEpoch(chosen.dueDate).date(),
                [self, id = chosen.id](std::optional<QDate> picked) {
                    // The installment is addressed by the id captured at the click instead of by
                    // its row. The picked day is stored as its local midnight in epoch
                    // milliseconds; a picker closed without a date changes nothing.
                    if (self && picked) self->cubit_.setInstallmentDueDate(id, QDateTime(*picked, QTime(0, 0)).toMSecsSinceEpoch());
                },
                QDate::currentDate(), QDate(2100, 1, 1));
        });
        uikit::LabeledTextField::Options options;
        options.readOnly = true;
        auto* amount = new uikit::LabeledTextField(QString(), options, row);
        amount->setObjectName(QStringLiteral("installmentAmount_%1").arg(index));
        amount->lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(date, 1);
        line->addWidget(amount, 1);
        // count() includes the stretch, so count() - 1 is the place just before it: with two rows
        // the count is 3 and the new row goes in at 2, after both.
        rows_->insertWidget(rows_->count() - 1, row);
        rowWidgets_.push_back(row);
        dates_.push_back(date);
        amounts_.push_back(amount);
    }
    const QLocale locale = uikit::currentLocale();
    for (size_t i = 0; i < installments.size(); ++i) {
        dates_[i]->setText(uikit::formatEpochMillisAsDate(locale, installments[i].dueDate));
        // Amounts show four decimals, so 500 reads "৳ 500.0000" and a third of 1000 reads "৳
        // 333.3333".
        setTextIfDifferent(amounts_[i], QStringLiteral("৳ ") + QString::number(installments[i].amount, 'f', 4));
    }
    (void)decimals_;
}

// ---- The dialog ----

SaleInstallmentDialog::SaleInstallmentDialog(std::unique_ptr<InstallmentPlanCubit> cubit, int decimals, Save onSave,
                                             QWidget* parent)
    : ClosingFrame(parent),
      cubit_(std::move(cubit)),
      onSave_(std::move(onSave)) {
    vouchers::entry::dressDialogCard(this, QStringLiteral("saleInstallmentDialog"));
    setFixedWidth(600);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(10);
    vouchers::entry::addDialogTitle(column, this, QStringLiteral("saleInstallmentTitle"), kPlanTitle);

    auto* info = new QHBoxLayout;
    info->addWidget(rowLabel(kGuarantorInfo, this));
    info->addStretch(1);
    auto* due = new QLabel(this);
    due->setObjectName(QStringLiteral("saleInstallmentDue"));
    // Read once, when the dialog is built. The label is rewritten only for a new language and
    // always with this amount.
    const double dueAmount = cubit_->dueAmount();
    const auto showDue = [due, dueAmount] {
        due->setText(uikit::tr2(kPlanDue) + plainNumber(dueAmount) + uikit::tr2(kPlanTaka));
    };
    showDue();
    uikit::onLanguageChanged(due, showDue);
    info->addWidget(due);
    column->addLayout(info);

    // Adds a caption and its field as the next row of the column and returns the field, so the
    // order of the three calls below is the order on screen.
    const auto guarantorRow = [this, column](uikit::Tx label, const QString& name) {
        auto* row = new QHBoxLayout;
        auto* text = new QLabel(uikit::tr2(label) + QStringLiteral(" :"), this);
        text->setMinimumWidth(140);
        auto* field = new uikit::LabeledTextField(label, {}, this);
        field->setObjectName(name);
        row->addWidget(text);
        row->addWidget(field, 1);
        column->addLayout(row);
        return field;
    };
    name_ = guarantorRow(kGuarantorName, QStringLiteral("installmentGuarantorName"));
    phone_ = guarantorRow(kGuarantorPhone, QStringLiteral("installmentGuarantorPhone"));
    address_ = guarantorRow(kGuarantorAddress, QStringLiteral("installmentGuarantorAddress"));
    // Each of the three handlers passes only its own value, with std::nullopt in the places before
    // it. The rendering_ test keeps text written by render() from returning to the cubit as if it
    // had been typed.
    connect(name_, &uikit::LabeledTextField::textChanged, this, [this](const QString& t) {
        if (!rendering_) cubit_->updateGuarantor(t);
    });
    connect(phone_, &uikit::LabeledTextField::textChanged, this, [this](const QString& t) {
        if (!rendering_) cubit_->updateGuarantor(std::nullopt, t);
    });
    connect(address_, &uikit::LabeledTextField::textChanged, this, [this](const QString& t) {
        if (!rendering_) cubit_->updateGuarantor(std::nullopt, std::nullopt, t);
    });

    auto* countRow = new QHBoxLayout;
    countRow->addWidget(rowLabel(kPlanCount, this));
    uikit::LabeledTextField::Options countOptions;
    countOptions.keyboard = uikit::KeyboardType::number;
    count_ = new uikit::LabeledTextField(QString(), countOptions, this);
    count_->setObjectName(QStringLiteral("installmentCount"));
    count_->setFixedWidth(90);
    uikit::applyAmountInputRule(count_, uikit::kWholeNumberRule);  // a count of installments is whole
    // Only an empty field is refused here, and the generate button is what runs this check.
    count_->setValidator([](const QString& text) -> std::optional<QString> {
        if (text.isEmpty()) return uikit::tr2(kCountRequired);
        return std::nullopt;
    });
    connect(count_, &uikit::LabeledTextField::textChanged, this, [this](const QString& t) {
        if (rendering_) return;
        // Text that gives no count is not sent, so the state keeps its last count while the user
        // is still typing.
        if (const auto n = installmentCountFromText(t)) cubit_->setInstallmentCount(*n);
    });
    countRow->addWidget(count_);
    // Index 2 is monthly, but only until the render() at the end of the constructor selects the
    // state's period.
    period_ = new uikit::LabeledDropdownField(uikit::Tx{"", ""}, periodLabels(), 2, this);
    period_->setObjectName(QStringLiteral("installmentPeriod"));
    connect(period_, &uikit::LabeledDropdownField::chosen, this, [this](int index) {
        // The range test covers an index of -1, which a combo box uses for no selection, before it
        // is used in kPeriods.
        if (!rendering_ && index >= 0 && index < int(kPeriods.size())) cubit_->setInstallmentPeriod(kPeriods[size_t(index)]);
    });
    countRow->addWidget(period_, 1);
    auto* generate = new QToolButton(this);
    generate->setObjectName(QStringLiteral("installmentGenerate"));
    generate->setIcon(uikit::kitIcon(uikit::KitIcon::check, uikit::colors::positive, 22));
    generate->setAutoRaise(true);
    connect(generate, &QToolButton::clicked, this, [this] {
        // Typing a count or choosing a period does not ask for a schedule from here; this click
        // does, and only once the count field passes its validator.
        if (count_->validate()) cubit_->generateInstallmentSchedule();
    });
    countRow->addWidget(generate);
    column->addLayout(countRow);

    schedule_ = new InstallmentScheduleList(*cubit_, decimals, this);
    column->addWidget(schedule_);

    auto* save = new uikit::PrimaryButton(
        kPlanSave,
        [this] {
            // The plan and the callback are copied before the close is requested, because closing
            // may destroy the dialog together with its cubit and onSave_. Nothing after the emit
            // may touch a member.
            const std::vector<books::SaleInstallment> plan = cubit_->state().installments;
            const Save handBack = onSave_;
            emit closeRequested();
            if (handBack) handBack(plan);
        },
        this);
    save->setObjectName(QStringLiteral("installmentSave"));
    column->addWidget(save);

    watch_ = cubit_->subscribe([this](const InstallmentPlanState& s) { render(s); });
    render(cubit_->state());
    uikit::onLanguageChanged(this, [this] {
        // Clearing and refilling the combo box moves its index: with weekly chosen it goes from 1
        // to -1, then to 0, and is set back to 1. The flag keeps those steps from reaching the
        // cubit as choices.
        rendering_ = true;
        const int current = period_->comboBox()->currentIndex();
        period_->comboBox()->clear();
        period_->comboBox()->addItems(periodLabels());
        period_->comboBox()->setCurrentIndex(current);
        rendering_ = false;
    });
}

// Writes the state into the fields, touching only what differs. It runs for every reported state,
// including those caused by the user's own typing, so an unconditional write would disturb the
// field being edited.
void SaleInstallmentDialog::render(const InstallmentPlanState& s) {
    rendering_ = true;
    setTextIfDifferent(name_, s.name.value_or(QString()));
    setTextIfDifferent(phone_, s.phone.value_or(QString()));
    setTextIfDifferent(address_, s.address.value_or(QString()));
    // The count field keeps what is typed while it reads as the state's count.
    const auto typed = installmentCountFromText(count_->text());
    // With a count of 0 an empty field stays empty instead of showing "0". With a count of 6 an
    // emptied field is filled with "6" again at the next render.
    if (typed != s.installmentCount && !(count_->text().isEmpty() && s.installmentCount == 0))
        count_->setText(QString::number(s.installmentCount));
    const int period = int(std::find(kPeriods.begin(), kPeriods.end(), s.period) - kPeriods.begin());
    if (period_->comboBox()->currentIndex() != period) period_->comboBox()->setCurrentIndex(period);
    const bool scheduleShown = !s.installments.empty();
    // isVisible() would be false for as long as the dialog itself is not on screen, as in the
    // constructor's first render. isVisibleTo(this) tells whether the list would show along with
    // the dialog.
    if (schedule_->isVisibleTo(this) != scheduleShown) {
        schedule_->setVisible(scheduleShown);
        // The overlay sizes its card when its window asks for a new layout.
        if (window() && window() != this) QCoreApplication::postEvent(window(), new QEvent(QEvent::LayoutRequest));
    }
    rendering_ = false;
}

uikit::ModalOverlay* showSaleInstallmentDialog(QWidget* context, InstallmentPlanSetup setup,
                                               SaleInstallmentDialog::Save onSave) {
    // Taken out first, because setup is moved into the cubit in the next statement.
    const int decimals = setup.decimals;
    auto* dialog = new SaleInstallmentDialog(std::make_unique<InstallmentPlanCubit>(std::move(setup)), decimals,
                                             std::move(onSave));
    // Leaves 40 pixels of the window free but never goes below 360: a window 700 high allows 660,
    // and one 380 high still allows 360.
    if (context && context->window()) dialog->setMaximumHeight(std::max(360, context->window()->height() - 40));
    auto* overlay = new uikit::ModalOverlay(context, dialog, false);
    overlay->setObjectName(QStringLiteral("saleInstallmentOverlay"));
    QObject::connect(dialog, &SaleInstallmentDialog::closeRequested, overlay, [overlay] { overlay->closeOverlay(); });
    return overlay;
}

}  // namespace returns
