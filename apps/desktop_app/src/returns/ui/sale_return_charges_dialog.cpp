#include "returns/ui/sale_return_charges_dialog.h"

#include "uikit/amount_input_field.h"
#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/number_format.h"
#include "uikit/small_views.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/validators.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace returns {

namespace {

constexpr uikit::Tx kTitle{"Additional Charges", "অতিরিক্ত চার্জ"};
constexpr uikit::Tx kAddNew{"Add New Additional Charge", "অতিরিক্ত চার্জ যোগ করুন"};
constexpr uikit::Tx kDone{"Done", "সম্পন্ন"};

}  // namespace

SaleReturnChargesDialog::SaleReturnChargesDialog(SaleReturnEntryCubit& cubit, OpenChargeEntry openChargeEntry,
                                                 QWidget* parent)
    : QFrame(parent),
      cubit_(cubit),
      openChargeEntry_(std::move(openChargeEntry)) {
    setObjectName(QStringLiteral("saleReturnChargesDialog"));
    setStyleSheet(QStringLiteral("#saleReturnChargesDialog { background: white; border-radius: 12px; }"));
    setFixedWidth(540);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);
    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("saleReturnChargesTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(uikit::appFont(16, 600));
    uikit::bindText(title, kTitle);
    column->addWidget(title);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedHeight(200);
    auto* holder = new QWidget(scroll);
    list_ = new QVBoxLayout(holder);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(8);
    list_->addStretch(1);
    scroll->setWidget(holder);
    column->addWidget(scroll);

    auto* addNew = new QPushButton(this);
    addNew->setObjectName(QStringLiteral("saleReturnAddNewCharge"));
    addNew->setFlat(true);
    addNew->setCursor(Qt::PointingHandCursor);
    addNew->setStyleSheet(QStringLiteral("color: %1; text-align: left;").arg(uikit::css(uikit::colors::primary)));
    uikit::bindText(addNew, kAddNew);
    connect(addNew, &QPushButton::clicked, this, [this] {
        if (openChargeEntry_) openChargeEntry_(window());
    });
    column->addWidget(addNew);

    auto* done = new uikit::PrimaryButton(kDone, [this] { emit doneRequested(); }, this);
    done->setObjectName(QStringLiteral("saleReturnChargesDone"));
    column->addWidget(done);

    addMissingFields();
    // A charge created meanwhile arrives through the entry's own charge watch.
    watch_ = cubit_.subscribe([this](const SaleReturnEntryState&) { addMissingFields(); });
}

void SaleReturnChargesDialog::addMissingFields() {
    const std::vector<SaleReturnAdditionalCharge>& charges = cubit_.state().additionalCharges;
    for (std::size_t i = fields_.size(); i < charges.size(); ++i) {
        const SaleReturnAdditionalCharge& charge = charges[i];
        const bool percent = charge.additionalCharge && charge.additionalCharge->isPercentage;
        uikit::LabeledTextField::Options options;
        options.keyboard = uikit::KeyboardType::number;
        options.initialValue = uikit::formatNumberForDisplay(charge.amount);
        auto* field = new uikit::LabeledTextField(
            charge.additionalCharge ? charge.additionalCharge->name : charge.additionalChargeId, options, this);
        field->setObjectName(QStringLiteral("saleReturnCharge_%1").arg(i));
        // A charge of 2.5 % or 12.50: the number keyboard alone takes whole numbers only.
        uikit::applyDigitsInput(field->lineEdit());
        field->setPrefixWidget(uikit::iconBoxPrefix(percent ? uikit::kPercentBoxAsset : uikit::kTakaBoxAsset, field));
        field->setValidator([percent](const QString& text) -> uikit::ValidationResult {
            return percent ? uikit::percentageValidator(text) : uikit::amountPositiveValidator(text);
        });
        field->setAutovalidate(true);
        const int index = int(i);
        connect(field, &uikit::LabeledTextField::textChanged, this, [this, index](const QString& text) {
            cubit_.setAdditionalChargeAmount(index, uikit::parseAmountText(text).value_or(0));
        });
        list_->insertWidget(list_->count() - 1, field);
        fields_.push_back(field);
    }
}

void SaleReturnChargesDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        emit doneRequested();
        return;
    }
    QFrame::keyPressEvent(event);
}

uikit::ModalOverlay* showSaleReturnChargesDialog(SaleReturnEntryCubit& cubit,
                                                 SaleReturnChargesDialog::OpenChargeEntry openChargeEntry,
                                                 QWidget* context) {
    auto* dialog = new SaleReturnChargesDialog(cubit, std::move(openChargeEntry));
    auto* overlay = new uikit::ModalOverlay(context, dialog, false);
    overlay->setObjectName(QStringLiteral("saleReturnChargesOverlay"));
    QObject::connect(dialog, &SaleReturnChargesDialog::doneRequested, overlay, [overlay] { overlay->closeOverlay(); });
    return overlay;
}

}  // namespace returns
