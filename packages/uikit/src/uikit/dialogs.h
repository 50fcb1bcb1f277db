#pragma once
// In-window dialogs: status alert, confirmation and delete dialogs over a barrier.
#include <QFrame>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "uikit/status_alert.h"


namespace uikit {

// A barrier over the whole window with one card in its centre. A tap on the barrier (or
// Escape) closes it only when it is dismissible. Deletes itself once closed.
class ModalOverlay : public QWidget {
    Q_OBJECT
public:
    ModalOverlay(QWidget* context, QWidget* card, bool dismissible);
    QWidget* card() const { return card_; }
    bool isDismissible() const { return dismissible_; }
    bool isClosed() const { return closed_; }
    // Closes the overlay (once); `finished` is emitted before it goes.
    void closeOverlay();
    // Sizes and centres the card again (a card whose content grew or shrank calls it).
    void fitToWindow();
    // The card covers the whole window instead of standing centred at a dialog's width.
    void coverWindow();

    // The open overlays of a window, newest last.
    static QList<ModalOverlay*> openOverlays(const QWidget* context);
    // Closes the newest open overlay of the context's window; false when there is none.
    static bool closeTopOverlay(const QWidget* context);

signals:
    void finished();
    void barrierTapped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* card_;
    bool dismissible_;
    bool closed_ = false;
    bool covers_ = false;
    // Where the keyboard was before the overlay opened; it goes back there on close.
    QPointer<QWidget> previousFocus_;
};

// Closes the top route of the context: the kit dialog the context sits in (or the newest one
// of its window); without one, the application's router when it has set a handler.
void popTopRoute(const QWidget* context);
// The router's way to close its top route; answers whether it closed one.
using PopRouteHandler = std::function<bool(const QWidget* context)>;
void setPopTopRouteHandler(PopRouteHandler handler);

// The painted icon of a status alert type (or of the confirmation dialog's warning).
class AlertTypeIcon : public QWidget {
public:
    enum class Shape { checkCircle, errorOutline, block, infoOutline, cancel };
    AlertTypeIcon(Shape shape, QColor color, int size, QWidget* parent = nullptr);
    Shape shape() const { return shape_; }
    QColor color() const { return color_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Shape shape_;
    QColor color_;
};

QColor statusAlertColor(StatusAlertType type);
AlertTypeIcon::Shape statusAlertIconShape(StatusAlertType type);

// The card of a status alert. Object names for lookups: "statusAlertTitle",
// "statusAlertMessage", "statusAlertDetail", "statusAlertAction", "statusAlertClose", "statusAlertIcon".
class StatusAlertDialog : public QFrame {
    Q_OBJECT
public:
    explicit StatusAlertDialog(StatusAlert alert, QWidget* parent = nullptr);
    const StatusAlert& alert() const { return alert_; }

signals:
    void actionPressed();
    void closePressed();

private:
    StatusAlert alert_;
};

// Shows the alert over the context's window. `onDone` runs when the dialog has closed,
// whichever way; the alert's onClose runs after that, only when the action button closed it.
ModalOverlay* showStatusAlertDialog(const StatusAlert& alert, QWidget* context, std::function<void()> onDone = {});

struct ConfirmationDialog {
    QString message;
    std::function<void()> onConfirm;
};

// "Yes" answers true (and runs onConfirm after the dialog closed), "No" false, a tap
// outside nothing.
ModalOverlay* showConfirmationDialog(const ConfirmationDialog& dialog, QWidget* context,
                                     std::function<void(std::optional<bool>)> onResult = {});

template <typename Item>
struct DeleteConfirmationDialog {
    Item item;
    QString itemName;
    std::optional<QString> message;
    std::function<void(const Item&)> onDelete;
};

// The delete question's default text: "Do you want to delete " + name + "?".
QString deleteQuestion(const QString& itemName);
ModalOverlay* showDeleteDialogFor(const QString& itemName, const std::optional<QString>& message,
                                  std::function<void()> onDelete, QWidget* context, std::function<void()> onDone = {});

// "Yes" calls onDelete with the item, then closes; "No" or a tap outside only closes.
template <typename Item>
ModalOverlay* showDeleteDialog(const DeleteConfirmationDialog<Item>& dialog, QWidget* context,
                               std::function<void()> onDone = {}) {
    auto onDelete = dialog.onDelete;
    auto item = dialog.item;
    return showDeleteDialogFor(
        dialog.itemName, dialog.message,
        [onDelete, item] {
            if (onDelete) onDelete(item);
        },
        context, std::move(onDone));
}

}  // namespace uikit
