#pragma once
// The bottom sheet where the serials going back with a return line are chosen: typed (checked by
// the kind) or tapped in the list of the line's returnable serials; chosen ones are marked and can
// be taken out again. Escape or Ctrl+Enter closes it. The kind gives its names and the place of
// the close button, and answers the hooks from its state object.
#include "core/foundation/subscription.h"
#include "uikit/l10n.h"
#include "uikit/validators.h"

#include <QFrame>

#include <functional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace uikit {
class LabeledTextField;
class ModalOverlay;
}  // namespace uikit

namespace vouchers {

struct ReturnSerialLook {
    // The sheet's own name; the others are prefix + "Field", "Count", "Close", "Row_<serial>", ….
    QString sheetName;
    QString prefix;
    // The name of the button that adds the typed serial.
    QString addName;
    uikit::Tx serialNo;
    // The close button above on the right, or below in the middle under a rule-divided list.
    bool closeOnTop = true;
};

// What the sheet asks the kind's state object.
struct ReturnSerialHooks {
    std::function<uikit::ValidationResult(const QString&)> check;
    // Adds a serial; answers whether the typed text is to be emptied.
    std::function<bool(const QString&)> add;
    std::function<void(const QString&)> remove;
    // The line's returnable serials, and those chosen.
    std::function<std::vector<QString>()> offered;
    std::function<std::vector<QString>()> chosen;
};

class ReturnSerialFrame : public QFrame {
    Q_OBJECT
public:
    ReturnSerialFrame(ReturnSerialLook look, ReturnSerialHooks hooks, QWidget* parent = nullptr);
    uikit::LabeledTextField* serialField() const { return field_; }
    QLabel* countLabel() const { return count_; }
    // Validates the typed serial and adds it.
    void addTyped();
    // Shows the serials now and again on each state of the kind's state object.
    template <class Cubit>
    void follow(Cubit& cubit) {
        showSerials();
        watch_ = cubit.subscribe([this](const auto&) { showSerials(); });
    }

signals:
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The list is made again when the offered or the chosen serials changed.
    void showSerials();

    ReturnSerialLook look_;
    ReturnSerialHooks hooks_;
    uikit::LabeledTextField* field_;
    QLabel* count_;
    QVBoxLayout* rows_;
    std::vector<QString> shownOffered_;
    std::vector<QString> shownChosen_;
    core::Subscription watch_;
};

// The sheet over the context's window (0.8 of its height, 0.6 of its width); it closes on request.
uikit::ModalOverlay* showReturnSerialFrame(ReturnSerialFrame* sheet, QWidget* context, const QString& overlayName);

}  // namespace vouchers
