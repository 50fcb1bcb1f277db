#pragma once
#include "core/startup/dependency_bundle.h"

#include <QWidget>

namespace core {

// The routed application over the bundle, inside the lifecycle handler.
class ApplicationView : public QWidget {
    Q_OBJECT
public:
    explicit ApplicationView(DependencyBundlePtr bundle, QWidget* parent = nullptr);
    const DependencyBundle& bundle() const { return *bundle_; }

private:
    DependencyBundlePtr bundle_;
};

}  // namespace core
