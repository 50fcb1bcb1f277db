#include "uikit/assets.h"

#include <QtGlobal>

static void initResourcesOutsideNamespace() {
    Q_INIT_RESOURCE(uikit_assets);
    Q_INIT_RESOURCE(uikit_raster);  // the pictures drawn from SVG at build time
}

namespace uikit {
void initUikitResources() {
    static const bool done = (initResourcesOutsideNamespace(), true);
    (void)done;
}
}  // namespace uikit
