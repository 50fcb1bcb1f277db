#include "vouchers/return_entry/ui/return_serial_frame.h"

#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/icons.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "vouchers/entry/ui/entry_rule.h"
#include "vouchers/entry/ui/scrolled_column.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vouchers {

ReturnSerialFrame::ReturnSerialFrame(ReturnSerialLook look, ReturnSerialHooks hooks, QWidget* parent)
    : QFrame(parent), look_(std::move(look)), hooks_(std::move(hooks)) {
    const QString& p = look_.prefix;
    setObjectName(look_.sheetName);
    setStyleSheet(QStringLiteral("#%1 { background: white; border-top-left-radius: 16px; "
                                 "border-top-right-radius: 16px; }")
                      .arg(look_.sheetName));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 12);
    column->setSpacing(8);
    auto makeClose = [this, &p] {
        auto* close = new QToolButton(this);
        close->setObjectName(p + QStringLiteral("Close"));
        close->setIcon(uikit::kitIcon(uikit::KitIcon::arrowDown, uikit::colors::onSurface, 24));
        close->setAutoRaise(true);
        connect(close, &QToolButton::clicked, this, &ReturnSerialFrame::closeRequested);
        return close;
    };
    if (look_.closeOnTop) {
        auto* top = new QHBoxLayout;
        top->addStretch(1);
        top->addWidget(makeClose());
        column->addLayout(top);
    }

    auto* entry = new QHBoxLayout;
    uikit::LabeledTextField::Options options;
    options.autofocus = true;
    field_ = new uikit::LabeledTextField(look_.serialNo, options, this);
    field_->setObjectName(p + QStringLiteral("Field"));
    field_->setValidator([this](const QString& text) { return hooks_.check(text); });
    entry->addWidget(field_, 1);
    QToolButton* add = new uikit::RoundedIconBadge(
        uikit::KitIcon::plus, uikit::colors::primary, Qt::white, 48, [this] { addTyped(); }, this);
    add->setObjectName(look_.addName);
    entry->addWidget(add, 0, Qt::AlignTop);
    column->addLayout(entry);
    connect(field_, &uikit::LabeledTextField::submitted, this, [this] { addTyped(); });

    if (!look_.closeOnTop) vouchers::entry::addRule(column, this);
    count_ = new QLabel(this);
    count_->setObjectName(p + QStringLiteral("Count"));
    column->addWidget(count_);
    const entry::ScrolledColumn scrolled = entry::scrolledColumn(this);
    rows_ = scrolled.column;
    rows_->setSpacing(8);
    column->addWidget(scrolled.scroll, 1);
    if (!look_.closeOnTop) column->addWidget(makeClose(), 0, Qt::AlignHCenter);
}

// Reached from both the plus button and the field's submitted signal. When add answers false the
// text stays in the field.
void ReturnSerialFrame::addTyped() {
    if (!field_->validate()) return;
    const QString serial = field_->text().trimmed();
    // Blank input ends here even if the kind's check lets it pass; " A1 " goes on to add as "A1".
    if (serial.isEmpty()) return;
    if (hooks_.add(serial)) {
        field_->setText(QString());
        field_->clearError();
    }
}

void ReturnSerialFrame::showSerials() {
    const std::vector<QString> offered = hooks_.offered();
    const std::vector<QString> chosen = hooks_.chosen();
    const QString& p = look_.prefix;
    // "Selected : " is English in both languages.
    count_->setText(QStringLiteral("Selected : %1").arg(chosen.size()));
    // The count above is set on each call, but equal lists stop here, so states that change
    // something else don't rebuild the rows.
    if (offered == shownOffered_ && chosen == shownChosen_) return;
    shownOffered_ = offered;
    shownChosen_ = chosen;
    while (QLayoutItem* item = rows_->takeAt(0)) {
        // Deleted later, not at once: a click on one of these rows can lead here through its hook
        // while that row is still handling the click. The layout item belongs to the caller after
        // takeAt, and the closing stretch has no widget.
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    for (std::size_t i = 0; i < offered.size(); ++i) {
        // A copy, since the click handlers below outlive the offered list.
        const QString serial = offered[i];
        const bool isChosen = std::find(chosen.begin(), chosen.end(), serial) != chosen.end();
        auto* row = new QPushButton(rows_->parentWidget());
        row->setObjectName(p + QStringLiteral("Row_%1").arg(serial));
        row->setFlat(true);
        row->setCursor(Qt::PointingHandCursor);
        row->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; padding: 8px; border-radius: 8px; background: %1; }")
                .arg(isChosen ? uikit::css(uikit::colors::selectedFill) : QStringLiteral("transparent")));
        // The number is filled in first, so a serial that itself contains "%1" is not rewritten.
        row->setText(QStringLiteral("%1.  %2").arg(i + 1).arg(serial));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 8, 0);
        line->addStretch(1);
        // A chosen row gets no click handler of its own; only its small button takes the serial
        // out.
        if (isChosen) {
            auto* remove = new QToolButton(row);
            remove->setObjectName(p + QStringLiteral("Remove_%1").arg(serial));
            remove->setIcon(uikit::kitIcon(uikit::KitIcon::close, uikit::colors::onSurface, 16));
            remove->setAutoRaise(true);
            connect(remove, &QToolButton::clicked, this, [this, serial] {
                hooks_.remove(serial);
                field_->setText(QString());
            });
            line->addWidget(remove);
        } else {
            // The answer about emptying the field is dropped, so a tap leaves typed text as it is.
            connect(row, &QPushButton::clicked, this, [this, serial] { (void)hooks_.add(serial); });
        }
        rows_->addWidget(row);
    }
    // Keeps a short list at the top; the next rebuild takes this stretch out with the rows.
    rows_->addStretch(1);
}

void ReturnSerialFrame::keyPressEvent(QKeyEvent* event) {
    const bool ctrlEnter =
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & Qt::ControlModifier);
    if (event->key() == Qt::Key_Escape || ctrlEnter) {
        // Accepted so that the key does not travel on to the parent widget.
        event->accept();
        emit closeRequested();
        return;
    }
    QFrame::keyPressEvent(event);
}

uikit::ModalOverlay* showReturnSerialFrame(ReturnSerialFrame* sheet, QWidget* context, const QString& overlayName) {
    const QWidget* window = context ? context->window() : nullptr;
    // A window 1000 high gives 800, and a low one stops at 300; without a context 800 stands in,
    // giving 640.
    sheet->setFixedHeight(qMax(300, int((window ? window->height() : 800) * 0.8)));
    sheet->setFixedWidth(qMax(400, int((window ? window->width() : 1200) * 0.6)));
    auto* overlay = new uikit::ModalOverlay(context, sheet, true);
    overlay->setObjectName(overlayName);
    QObject::connect(sheet, &ReturnSerialFrame::closeRequested, overlay, [overlay] { overlay->closeOverlay(); });
    return overlay;
}

}  // namespace vouchers
