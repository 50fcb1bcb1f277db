#pragma once
// The serial history: a serial number typed, then its product, whether it is sold, where it came
// from, its last sale and its last sale return, with buttons to the purchase, the invoice and the
// product. The state object comes from the stock area; makeSerialNumberPage follows any state
// object whose state carries `entry` and `message`.
#include "products/data/serial_history.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <type_traits>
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

// The page of "serial_number" over its state object: the view follows every state, and its
// buttons call `open`.
class SerialNumberPage : public SerialHistoryView {
public:
    template <typename Cubit>
    SerialNumberPage(std::unique_ptr<Cubit> cubit,
                     std::type_identity_t<std::function<void(const QString& which, Cubit& cubit)>> open)
        : SerialHistoryView(actionsOf(cubit.get(), std::move(open))) {
        Cubit* c = cubit.get();
        cubit.release()->setParent(this);
        QObject::connect(c, &Cubit::stateChanged, this, [this, c] { showEntry(c->state().entry, c->state().message); });
    }

private:
    template <typename Cubit>
    static Actions actionsOf(Cubit* c, std::function<void(const QString& which, Cubit& cubit)> open) {
        Actions actions;
        actions.search = [c](const QString& serial) { c->loadSerialHistory(serial); };
        actions.openPurchase = [c, open] { open(QStringLiteral("purchase"), *c); };
        actions.openSale = [c, open] { open(QStringLiteral("sale"), *c); };
        actions.openProduct = [c, open] { open(QStringLiteral("product"), *c); };
        return actions;
    }
};

}  // namespace products
