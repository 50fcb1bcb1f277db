/*
 * Copies the cut and drawer settings into a thermal job's options.
 */
#include "printers/jobs/print_job_options.h"

namespace printers {

PrintJobOptions printJobOptionsFromSettings(const settings::LocalSettings& settings) {
    return PrintJobOptions{settings.invoiceAutoCut, settings.autoDrawerOpen};
}

}  // namespace printers
