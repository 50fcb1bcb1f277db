#pragma once
// The card of a dialog that Escape closes: it asks its overlay to close through closeRequested.
#include <QFrame>

class QKeyEvent;

namespace vouchers::entry {

class ClosingFrame : public QFrame {
    Q_OBJECT
public:
    explicit ClosingFrame(QWidget* parent = nullptr) : QFrame(parent) {}

signals:
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace vouchers::entry
