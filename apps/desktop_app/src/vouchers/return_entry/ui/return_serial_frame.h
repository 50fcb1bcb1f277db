#pragma once
// The bottom sheet where the serials going back with a return line are chosen: typed (checked by
// the kind) or tapped in the list of the line's returnable serials; chosen ones are marked and can
// be taken out again. Escape or Ctrl+Enter closes it. The kind gives its names and the place of
// the close button, answers the hooks from its state object and pushes the serials in.
#include "uikit/l10n.h"
#include "uikit/validators.h"

#include <QFrame>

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

class ReturnSerialFrame : public QFrame {
    Q_OBJECT
public:
    explicit ReturnSerialFrame(ReturnSerialLook look, QWidget* parent = nullptr);
    uikit::LabeledTextField* serialField() const { return field_; }
    QLabel* countLabel() const { return count_; }
    // Validates the typed serial and adds it.
    void addTyped();

signals:
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

    virtual uikit::ValidationResult checkSerial(const QString&) { return std::nullopt; }
    // Adds a serial; answers whether the typed text is to be emptied.
    virtual bool addSerial(const QString&) { return false; }
    virtual void removeSerial(const QString&) {}

    // The line's returnable serials and those chosen; the list is made again when either changed.
    void showSerials(const std::vector<QString>& offered, const std::vector<QString>& chosen);

private:
    ReturnSerialLook look_;
    uikit::LabeledTextField* field_;
    QLabel* count_;
    QVBoxLayout* rows_;
    std::vector<QString> shownOffered_;
    std::vector<QString> shownChosen_;
};

// The sheet over the context's window (0.8 of its height, 0.6 of its width); it closes on request.
uikit::ModalOverlay* showReturnSerialFrame(ReturnSerialFrame* sheet, QWidget* context, const QString& overlayName);

}  // namespace vouchers
