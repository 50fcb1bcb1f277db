#pragma once
// The stock lists' search of records that carry their product: by the product's name.
#include <QList>
#include <QString>

namespace stock {

// The items whose product's name holds `text`, ignoring letter case, in order; an item without
// its product is searched under `absentName`.
template <typename Item>
QList<Item> itemsByProductName(const QList<Item>& items, const QString& text, const QString& absentName) {
    const QString query = text.toLower();
    QList<Item> found;
    for (const Item& item : items) {
        const QString name = item.product ? item.product->name : absentName;
        if (name.toLower().contains(query)) found.append(item);
    }
    return found;
}

}  // namespace stock
