#pragma once
// The sheet in which the serial numbers of the line being added are typed, scanned or picked
// from the chosen batch's serials in stock. It keeps no list of its own: it shows and changes the
// tab's chosen serials.
#include "core/foundation/subscription.h"
#include "sales/state/sale_entry_cubit.h"
#include "uikit/text_fields.h"

#include <QFrame>
#include <QPointer>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace uikit {
class ModalOverlay;
}

namespace sales {

class SerialNumberPicker : public QFrame {
    Q_OBJECT
public:
    // `onDone` submits the line (Ctrl+Enter, after the sheet closed); `onClose` closes the sheet.
    SerialNumberPicker(SaleEntryCubit& cubit, std::function<void()> onDone, std::function<void()> onClose,
                       QWidget* parent = nullptr);

    uikit::LabeledTextField* serialField() const { return field_; }
    QListWidget* list() const { return list_; }
    // The typed text, trimmed, becomes a chosen serial; an empty text does nothing.
    void addTypedSerial();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(const SaleEntryState& state);
    std::optional<QString> check(const QString& text) const;

    SaleEntryCubit& cubit_;
    std::function<void()> onDone_;
    std::function<void()> onClose_;
    uikit::LabeledTextField* field_;
    QPushButton* plus_;
    QLabel* selected_;
    QListWidget* list_;
    QToolButton* closeButton_;
    core::Subscription watch_;
    QStringList shownNumbers_;
    QStringList shownChosen_;
    bool clearing_ = false;
};

// Opens the sheet over the context's window under the tab's state object.
uikit::ModalOverlay* showLineSerialPicker(SaleEntryCubit& cubit, QWidget* context, std::function<void()> onDone);

}  // namespace sales
