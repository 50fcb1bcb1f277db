#pragma once
#include "core/navigation/route_entry.h"

#include <QWidget>

namespace core {

// Shown by a route whose screen has not been built yet: the screen's name and a friendly word in
// the user's language (never a raw route path, never an error).
class NotAvailablePage : public QWidget {
    Q_OBJECT
public:
    explicit NotAvailablePage(const QString& routeName, QWidget* parent = nullptr);
    QString routeName() const { return routeName_; }

private:
    QString routeName_;
};

// A route entry that opens the page above.
RouteEntry notAvailableRoute(const QString& name, WindowKind window);

}  // namespace core
