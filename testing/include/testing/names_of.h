#pragma once
// The names of a list's items, in its order, for comparing what a list holds with a QStringList.
#include <QStringList>

namespace testing_support {

template <class Items>
QStringList namesOf(const Items& items) {
    QStringList names;
    for (const auto& item : items) names << item.name;
    return names;
}

}  // namespace testing_support
