#pragma once
// The camera for the screens that ask for one: the barcode scanner of product entry and the
// picture of the attachment menus.
namespace uikit {
class BarcodeScanner;
}

namespace app {

// One scanner for the application's life; its camera runs only while a scanner dialog is open.
uikit::BarcodeScanner* appBarcodeScanner();

// Lets the attachment menus' "Camera" take a picture (once; later calls change nothing).
void installCameraPicture();

}  // namespace app
