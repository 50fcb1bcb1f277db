#include "uikit/assets.h"

#include <QtGlobal>

static void initResourcesOutsideNamespace() { Q_INIT_RESOURCE(uikit_assets); }

namespace uikit {
void initUikitResources() {
    static const bool done = (initResourcesOutsideNamespace(), true);
    (void)done;
}
}  // namespace uikit
