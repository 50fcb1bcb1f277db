#include "printers/jobs/print_job_options.h"

namespace printers {

PrintJobOptions PrintJobOptions::fromSettings(const settings::LocalSettings& settings) {
    return PrintJobOptions{settings.invoiceAutoCut, settings.autoDrawerOpen};
}

}  // namespace printers
