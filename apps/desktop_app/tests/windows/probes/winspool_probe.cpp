// The spooler core on its own, run under Wine by the Windows tests:
//   winspool_probe list                               one line per printer
//   winspool_probe send <printer> <document> <file>   one line with the job's outcome
// Fields are separated by tabs.
#include "printers/data/windows/windows_spooler.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

using namespace printers::winspool;

namespace {

const char* outcomeName(JobOutcome outcome) {
    switch (outcome) {
        case JobOutcome::printed: return "printed";
        case JobOutcome::printerNotFound: return "printerNotFound";
        case JobOutcome::failed: return "failed";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "list" && argc == 2) {
        const PrinterListing listing = listPrinters();
        if (listing.failure) std::printf("failure\t%s\n", listing.failure->c_str());
        for (const SpoolerPrinter& p : listing.printers)
            std::printf("printer\t%s\t%d\t%d\n", p.name.c_str(), int(p.ready), int(p.network));
        return 0;
    }
    if (command == "send" && argc == 5) {
        std::ifstream file(argv[4], std::ios::binary);
        if (!file) {
            std::printf("unreadable\t%s\n", argv[4]);
            return 2;
        }
        const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        const JobResult result = sendRawJob(argv[2], argv[3], bytes);
        std::printf("outcome\t%s\t%s\t%u\t%s\n", outcomeName(result.outcome), result.step.c_str(), unsigned(result.code),
                    result.error.c_str());
        return 0;
    }
    std::fprintf(stderr, "usage: winspool_probe list | send <printer> <document> <file>\n");
    return 2;
}
