/*
 * Lists the spooler's printers and sends raw jobs through the Win32 winspool calls. Callers pass
 * and receive UTF-8, which is converted here to and from the UTF-16 of the wide calls. A failed
 * Windows call comes back as a value with the system's error text. A job runs through open, start
 * document, start page, writes, end page and end document in that order, and a step that fails
 * inside the document aborts the job first.
 */
#include "printers/data/windows/windows_spooler.h"

#include <windows.h>
#include <winspool.h>

#include <algorithm>

namespace printers::winspool {

namespace {

std::string utf8(const wchar_t* text) {
    if (!text || !*text) return {};
    // The input length -1 makes the count include the terminating zero: "abc" gives 4, and the
    // final resize leaves 3 bytes.
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return {};
    std::string out(std::size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
    out.resize(std::size_t(length - 1));
    return out;
}

// None when the text is not UTF-8.
std::optional<std::wstring> wide(std::string_view text) {
    // MultiByteToWideChar fails on a zero length, so empty text is answered first and stays
    // distinct from invalid text.
    if (text.empty()) return std::wstring();
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring out(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), out.data(), length);
    return out;
}

// The system's own text of an error code, without its line break.
std::string errorText(DWORD code) {
    wchar_t* buffer = nullptr;
    // The system allocates the buffer and stores its address through the cast pointer, so it must
    // go back through LocalFree. Inserts are ignored because no arguments for them are passed.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = length ? utf8(buffer) : std::string();
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text.empty() ? "Windows error " + std::to_string(code) : text;
}

// The code arrives as a value, read by the caller before errorText makes further Windows calls
// that could change the last error.
JobResult failure(JobOutcome outcome, const char* step, DWORD code) {
    return {outcome, step, std::uint32_t(code), errorText(code)};
}

// Closes an opened printer on each way out of the scope; a handle that was never opened stays null
// and is left alone.
class PrinterHandle {
public:
    ~PrinterHandle() {
        if (handle_) ClosePrinter(handle_);
    }
    HANDLE* out() { return &handle_; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_ = nullptr;
};

// Any one of these bits makes a printer not ready. Other states, such as being out of paper, are
// not included and leave it ready.
constexpr DWORD kNotReady = PRINTER_STATUS_PAUSED | PRINTER_STATUS_ERROR | PRINTER_STATUS_PENDING_DELETION |
                            PRINTER_STATUS_OFFLINE | PRINTER_STATUS_NOT_AVAILABLE;

}  // namespace

PrinterListing listPrinters() {
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    std::vector<BYTE> buffer;
    DWORD needed = 0;
    DWORD count = 0;
    // The list may grow between the call that sizes the buffer and the one that fills it.
    for (int attempt = 0;; ++attempt) {
        // The first pass offers no buffer and learns the size from `needed`; later passes fill it.
        if (EnumPrintersW(flags, nullptr, 2, buffer.empty() ? nullptr : buffer.data(), DWORD(buffer.size()), &needed,
                          &count))
            break;
        const DWORD code = GetLastError();
        // Attempts run from 0 to 4, so a list that keeps growing is given up after the fifth call.
        if (code != ERROR_INSUFFICIENT_BUFFER || attempt == 4) return {{}, errorText(code)};
        buffer.resize(needed);
    }
    PrinterListing listing;
    if (count == 0 || buffer.empty()) return listing;
    // The records' strings lie in the same buffer, so it must outlive the loop; utf8 copies them
    // out.
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        const PRINTER_INFO_2W& p = info[i];
        SpoolerPrinter printer;
        printer.name = utf8(p.pPrinterName);
        printer.ready = !(p.Status & kNotReady) && !(p.Attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE);
        printer.network = (p.Attributes & PRINTER_ATTRIBUTE_NETWORK) != 0;
        // A nameless entry is dropped, since sendRawJob refuses an empty name.
        if (!printer.name.empty()) listing.printers.push_back(std::move(printer));
    }
    return listing;
}

JobResult sendRawJob(std::string_view printer, std::string_view documentName, std::string_view bytes) {
    std::optional<std::wstring> name = wide(printer);
    // No name at all would open the print server itself, not a printer.
    if (!name || name->empty()) return failure(JobOutcome::printerNotFound, "OpenPrinter", ERROR_INVALID_PRINTER_NAME);
    // Unlike the printer's name, the document's name may be empty; only invalid UTF-8 stops the
    // job.
    std::optional<std::wstring> document = wide(documentName);
    if (!document) return failure(JobOutcome::failed, "StartDocPrinter", ERROR_NO_UNICODE_TRANSLATION);

    PrinterHandle handle;
    if (!OpenPrinterW(name->data(), handle.out(), nullptr)) {
        const DWORD code = GetLastError();
        // Only an invalid name counts as not found; a refusal such as access denied is a plain
        // failure.
        return failure(code == ERROR_INVALID_PRINTER_NAME ? JobOutcome::printerNotFound : JobOutcome::failed,
                       "OpenPrinter", code);
    }
    // DOC_INFO_1W takes pointers to writable text, hence a local string instead of the literal.
    std::wstring dataType = L"RAW";
    DOC_INFO_1W doc{document->data(), nullptr, dataType.data()};
    if (StartDocPrinterW(handle.get(), 1, reinterpret_cast<BYTE*>(&doc)) == 0)
        return failure(JobOutcome::failed, "StartDocPrinter", GetLastError());
    // A job that fails half-way is cancelled: half a receipt must not print.
    auto abandon = [&](const char* step) {
        // Read before AbortPrinter, which may replace the last error.
        const DWORD code = GetLastError();
        AbortPrinter(handle.get());
        return failure(JobOutcome::failed, step, code);
    };
    if (!StartPagePrinter(handle.get())) return abandon("StartPagePrinter");
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // WritePrinter counts in 32 bits, so a longer list goes in pieces of at most 1 GiB; 5 GiB
        // cast directly would become 1 GiB.
        const DWORD chunk = DWORD(std::min<std::size_t>(left, std::size_t(1) << 30));
        DWORD written = 0;
        if (!WritePrinter(handle.get(), const_cast<char*>(next), chunk, &written)) return abandon("WritePrinter");
        // A write that succeeds without taking a byte would repeat forever, so it is turned into
        // an error with a code of its own.
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return abandon("WritePrinter");
        }
        next += written;
        left -= written;
    }
    if (!EndPagePrinter(handle.get())) return abandon("EndPagePrinter");
    if (!EndDocPrinter(handle.get())) return failure(JobOutcome::failed, "EndDocPrinter", GetLastError());
    return {JobOutcome::printed, {}, 0, {}};
}

}  // namespace printers::winspool
