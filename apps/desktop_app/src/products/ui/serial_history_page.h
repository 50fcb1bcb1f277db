#pragma once
// The serial history: a serial number typed, then its product, whether it is sold, where it came
// from, its last sale and its last sale return, with buttons to the purchase, the invoice and the
// product. The state object comes from the stock area; makeSerialNumberPage follows any state
// object whose state carries `entry` and `message`.
#include "products/data/serial_history.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;
class QVBoxLayout;

namespace products {

class SerialHistoryView : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString& serial)> search;
        std::function<void()> openPurchase, openSale, openProduct;
    };
    explicit SerialHistoryView(Actions actions, QWidget* parent = nullptr);

    // The entry shown; the empty entry shows "No History Found". A new message is toasted.
    void showEntry(const SerialHistoryEntry& entry, const QString& message);
    QLineEdit* serialField() const { return serial_; }

private:
    void rebuild();

    Actions actions_;
    QLineEdit* serial_ = nullptr;
    QWidget* result_ = nullptr;
    QVBoxLayout* resultColumn_ = nullptr;
    SerialHistoryEntry entry_;
    QString message_;
};

// A page over the state object: the view follows every state, and its buttons call `open`.
template <typename Cubit>
SerialHistoryView* makeSerialNumberPage(std::unique_ptr<Cubit> cubit, std::function<void(const QString& which,
                                                                                          Cubit& cubit)> open) {
    Cubit* c = cubit.get();
    SerialHistoryView::Actions actions;
    actions.search = [c](const QString& serial) { c->loadSerialHistory(serial); };
    actions.openPurchase = [c, open] { open(QStringLiteral("purchase"), *c); };
    actions.openSale = [c, open] { open(QStringLiteral("sale"), *c); };
    actions.openProduct = [c, open] { open(QStringLiteral("product"), *c); };
    auto* view = new SerialHistoryView(std::move(actions));
    cubit.release()->setParent(view);
    QObject::connect(c, &Cubit::stateChanged, view, [view, c] { view->showEntry(c->state().entry, c->state().message); });
    return view;
}

}  // namespace products
