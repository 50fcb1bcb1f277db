#pragma once
// The expenses area's entry point: its repositories and the routes of the expense and income
// entries, lists, details, type screens and the total other expense list.
#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"
#include "uikit/file_picking.h"

#include <functional>
#include <memory>

namespace expenses {

void registerExpensesArea(core::AreaRegistry& registry, const core::AppServices& services);

// Where the entry pages pick a receipt picture: the desktop's file dialog unless a maker is set
// (tests set the kit's fake picker); an empty maker restores the dialog.
void useReceiptPicker(std::function<std::unique_ptr<uikit::FilePickerBackend>()> make);

}  // namespace expenses
