#pragma once
// The Windows print spooler's printers and raw jobs, with no Qt in its interface (texts are
// UTF-8): the Windows calls of the spooler client, small enough to build and run on its own.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace printers::winspool {

struct SpoolerPrinter {
    std::string name;      // the spooler's printer name, shown and sent to
    bool ready = false;    // neither paused, offline, in error nor being deleted
    bool network = false;  // a connection to another machine's printer
};

// The local printers and the connections to others, or why they could not be listed.
struct PrinterListing {
    std::vector<SpoolerPrinter> printers;
    std::optional<std::string> failure;
};
PrinterListing listPrinters();

enum class JobOutcome { printed, printerNotFound, failed };

struct JobResult {
    JobOutcome outcome = JobOutcome::failed;
    std::string step;       // the call that failed ("OpenPrinter", "WritePrinter", ...), empty when printed
    std::uint32_t code = 0; // its Windows error code
    std::string error;      // the system's text of that code
};

// One raw job (data type "RAW") of the whole byte list, under this document name.
JobResult sendRawJob(std::string_view printer, std::string_view documentName, std::string_view bytes);

}  // namespace printers::winspool
