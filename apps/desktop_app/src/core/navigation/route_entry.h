#pragma once
// One entry of the route table: "/" + name as its path, and the builder of its page.
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

class QWidget;

namespace core {

struct RouteEntry {
    QString name;
    QString path;  // always "/" + name
    // Builds the page for the route's extras; the caller owns the widget.
    std::function<QWidget*(const QVariantMap& extras)> builder;
};

using RouteTable = QList<RouteEntry>;
using RouteTableBuilder = std::function<RouteTable()>;

}  // namespace core
