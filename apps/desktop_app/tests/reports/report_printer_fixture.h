#pragma once
// The report pages' stand-in printer: it records every document an export hands over and its job
// name, or throws when told to fail; the page services that print through it; and the count of
// drawn layers of a laid-out document.
#include "reports/ui/report_frame.h"

#include <QStringList>

#include <stdexcept>
#include <vector>

namespace report_test {

struct RecordingPrinter {
    std::vector<printing::layout::LaidOutDocument> documents;
    QStringList jobs;
    bool fail = false;
    reports::ReportDocumentPrinter function() {
        return [this](QWidget*, const printing::layout::LaidOutDocument& document, const QString& job) {
            if (fail) throw std::runtime_error("The printer went away.");
            documents.push_back(document);
            jobs << job;
        };
    }
    // Page services whose exports print here.
    reports::ReportPageServices services() {
        reports::ReportPageServices s;
        s.print = function();
        return s;
    }
};

inline size_t layersOf(const printing::layout::LaidOutDocument& document) {
    size_t n = 0;
    for (const auto& page : document.pages) n += page.layers.size();
    return n;
}

}  // namespace report_test
