#pragma once
#include <QString>

namespace uikit {

// Qt resource path of a kit asset named as "packages/uikit/assets/...".
inline QString assetPath(const QString& packagePath) { return QStringLiteral(":/") + packagePath; }

inline const QString kLogoAsset = QStringLiteral("packages/uikit/assets/images/brivano_logo.svg");

// Registers the kit's resources; call once before the first asset is used (static library).
void initUikitResources();

}  // namespace uikit
