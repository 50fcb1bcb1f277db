#include "returns/ui/return_serial_sheet.h"

#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/icons.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace returns {

namespace {

constexpr uikit::Tx kSerialNo{"Serial No", "সিরিয়াল নং"};

std::vector<QString> soldSerialsOf(const SaleReturnEntryState& s) {
    std::vector<QString> out;
    if (s.selectedSaleLine && s.selectedSaleLine->productSerials)
        for (const sales::SaleProductSerial& serial : *s.selectedSaleLine->productSerials) out.push_back(serial.serialNo);
    return out;
}

std::vector<QString> chosenOf(const SaleReturnEntryState& s) {
    std::vector<QString> out;
    for (const SaleReturnProductSerial& serial : s.returnSerials) out.push_back(serial.serialNo);
    return out;
}

}  // namespace

ReturnSerialSheet::ReturnSerialSheet(SaleReturnEntryCubit& cubit, QWidget* parent) : QFrame(parent), cubit_(cubit) {
    setObjectName(QStringLiteral("returnSerialSheet"));
    setStyleSheet(QStringLiteral("#returnSerialSheet { background: white; border-top-left-radius: 16px; "
                                 "border-top-right-radius: 16px; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 12);
    column->setSpacing(8);

    auto* entry = new QHBoxLayout;
    uikit::LabeledTextField::Options options;
    options.autofocus = true;
    field_ = new uikit::LabeledTextField(kSerialNo, options, this);
    field_->setObjectName(QStringLiteral("returnSerialField"));
    field_->setValidator([this](const QString& text) { return cubit_.validateSerialNumber(text); });
    entry->addWidget(field_, 1);
    QToolButton* add = uikit::roundedIconBadge(uikit::KitIcon::plus, uikit::colors::primary, Qt::white, 48,
                                               [this] { addTyped(); }, this);
    add->setObjectName(QStringLiteral("returnSerialAdd"));
    entry->addWidget(add, 0, Qt::AlignTop);
    column->addLayout(entry);
    connect(field_, &uikit::LabeledTextField::submitted, this, [this] { addTyped(); });

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("returnSerialCount"));
    column->addWidget(count_);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget(scroll);
    rows_ = new QVBoxLayout(holder);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(8);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);

    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("returnSerialClose"));
    close->setIcon(uikit::kitIcon(uikit::KitIcon::arrowDown, uikit::colors::onSurface, 24));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &ReturnSerialSheet::closeRequested);
    column->addWidget(close, 0, Qt::AlignHCenter);

    render();
    watch_ = cubit_.subscribe([this](const SaleReturnEntryState&) { render(); });
}

void ReturnSerialSheet::addTyped() {
    if (!field_->validate()) return;
    const QString serial = field_->text().trimmed();
    if (serial.isEmpty()) return;
    if (!cubit_.addReturnSerial(serial)) {
        field_->setText(QString());
        field_->clearError();
    }
}

void ReturnSerialSheet::render() {
    const SaleReturnEntryState& s = cubit_.state();
    const std::vector<QString> sold = soldSerialsOf(s);
    const std::vector<QString> chosen = chosenOf(s);
    // "Selected : " is English in both languages.
    count_->setText(QStringLiteral("Selected : %1").arg(chosen.size()));
    if (sold == shownSold_ && chosen == shownChosen_) return;
    shownSold_ = sold;
    shownChosen_ = chosen;
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    for (std::size_t i = 0; i < sold.size(); ++i) {
        const QString serial = sold[i];
        const bool isChosen = std::find(chosen.begin(), chosen.end(), serial) != chosen.end();
        auto* row = new QPushButton(rows_->parentWidget());
        row->setObjectName(QStringLiteral("returnSerialRow_%1").arg(serial));
        row->setFlat(true);
        row->setCursor(Qt::PointingHandCursor);
        row->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; padding: 8px; border-radius: 8px; background: %1; }")
                .arg(isChosen ? uikit::css(uikit::colors::selectedFill) : QStringLiteral("transparent")));
        row->setText(QStringLiteral("%1.  %2").arg(i + 1).arg(serial));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 8, 0);
        line->addStretch(1);
        if (isChosen) {
            auto* remove = new QToolButton(row);
            remove->setObjectName(QStringLiteral("returnSerialRemove_%1").arg(serial));
            remove->setIcon(uikit::kitIcon(uikit::KitIcon::close, uikit::colors::onSurface, 16));
            remove->setAutoRaise(true);
            connect(remove, &QToolButton::clicked, this, [this, serial] {
                cubit_.removeReturnSerial(serial);
                field_->setText(QString());
            });
            line->addWidget(remove);
        } else {
            connect(row, &QPushButton::clicked, this, [this, serial] { (void)cubit_.addReturnSerial(serial); });
        }
        rows_->addWidget(row);
    }
    rows_->addStretch(1);
}

void ReturnSerialSheet::keyPressEvent(QKeyEvent* event) {
    const bool ctrlEnter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                           (event->modifiers() & Qt::ControlModifier);
    if (event->key() == Qt::Key_Escape || ctrlEnter) {
        event->accept();
        emit closeRequested();
        return;
    }
    QFrame::keyPressEvent(event);
}

uikit::ModalOverlay* showReturnSerialSheet(SaleReturnEntryCubit& cubit, QWidget* context) {
    auto* sheet = new ReturnSerialSheet(cubit);
    const QWidget* window = context ? context->window() : nullptr;
    sheet->setFixedHeight(qMax(300, int((window ? window->height() : 800) * 0.8)));
    sheet->setFixedWidth(qMax(400, int((window ? window->width() : 1200) * 0.6)));
    auto* overlay = new uikit::ModalOverlay(context, sheet, true);
    overlay->setObjectName(QStringLiteral("returnSerialOverlay"));
    QObject::connect(sheet, &ReturnSerialSheet::closeRequested, overlay, [overlay] { overlay->closeOverlay(); });
    return overlay;
}

}  // namespace returns
