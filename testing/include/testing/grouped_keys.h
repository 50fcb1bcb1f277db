#pragma once
// "group:item,item" for each group of a grouped read, in its order: how a test compares what a
// list of groups holds (menus in their groups, settings in their groups) with a QStringList.
#include <QString>
#include <QStringList>

#include <functional>

namespace testing_support {

// The keys of each group and of its items, read through the members (or functions) given.
template <class Groups, class GroupKey, class ItemsOf, class ItemKey>
QStringList groupedKeys(const Groups& groups, GroupKey groupKey, ItemsOf itemsOf, ItemKey itemKey) {
    QStringList out;
    for (const auto& group : groups) {
        QStringList items;
        for (const auto& item : std::invoke(itemsOf, group)) items << std::invoke(itemKey, item);
        out << std::invoke(groupKey, group) + QStringLiteral(":") + items.join(QStringLiteral(","));
    }
    return out;
}

}  // namespace testing_support
