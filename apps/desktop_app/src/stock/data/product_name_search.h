#pragma once
// The stock lists' search of records that carry their product: by the product's name.
#include <QList>
#include <QString>
#include <QStringList>

namespace stock {

// The items whose search texts (`keysOf`), joined and lower-cased, hold the lower-cased `query`,
// in order.
template <typename Item, typename KeysOf>
QList<Item> filterItemsByKeys(const QList<Item>& items, KeysOf keysOf, const QString& query) {
    QList<Item> found;
    for (const Item& item : items) {
        const QStringList keys = keysOf(item);
        if (keys.join(QString()).toLower().contains(query)) found.append(item);
    }
    return found;
}

// The items whose product's name holds `text`, ignoring letter case, in order; an item without
// its product is searched under `absentName`.
template <typename Item>
QList<Item> itemsByProductName(const QList<Item>& items, const QString& text, const QString& absentName) {
    return filterItemsByKeys(
        items, [&absentName](const Item& item) { return QStringList{item.product ? item.product->name : absentName}; },
        text.toLower());
}

}  // namespace stock
