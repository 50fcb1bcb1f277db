#pragma once
// A document read back from its laid-out pages: every text picture names what it shows, so the
// document tests check the texts a reader would see. With the settings and context they build in.
#include <QDateTime>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "printing/documents/invoice_pdf_builder.h"
#include "recording_device.h"
#include "sample_documents.h"
#include "uikit/number_format.h"

namespace printing_test {

using namespace printing;
using namespace printing::layout;

struct Item {
    QString text;
    QRectF box;
    int page = 0;
    int weight = 0;
};

struct Read {
    std::vector<Item> texts;
    std::vector<RecordedImage> pictures;  // not text
    int pages = 0;

    int count(const QString& text) const {
        int n = 0;
        for (const Item& item : texts) n += item.text == text ? 1 : 0;
        return n;
    }
    bool has(const QString& text) const { return count(text) > 0; }
    const Item* find(const QString& text) const {
        for (const Item& item : texts)
            if (item.text == text) return &item;
        return nullptr;
    }
    bool hasContaining(const QString& part) const {
        for (const Item& item : texts)
            if (item.text.contains(part)) return true;
        return false;
    }
    // The nearest text on the same line to the right of `label` ("<none>" when there is none).
    QString valueOf(const QString& label) const {
        const Item* l = find(label);
        if (!l) return QStringLiteral("<no label>");
        const Item* best = nullptr;
        for (const Item& item : texts) {
            if (&item == l || item.page != l->page) continue;
            // On the label's line: centred with it, or (a wrapped value) starting level with it.
            if (std::abs(item.box.center().y() - l->box.center().y()) > 3 &&
                std::abs(item.box.top() - l->box.top()) > 1)
                continue;
            if (item.box.left() < l->box.right() - 0.5) continue;
            if (!best || item.box.left() < best->box.left()) best = &item;
        }
        return best ? best->text : QStringLiteral("<none>");
    }
};

inline Read readDocument(const InvoicePdfBuilder& builder) {
    const LaidOutDocument laid = paginate(builder.build());
    Read out;
    out.pages = int(laid.pages.size());
    for (int i = 0; i < out.pages; ++i) {
        RecordingDevice device;
        {
            QPainter painter(&device);
            paintPage(painter, laid.pages[std::size_t(i)]);
        }
        for (const RecordedImage& image : device.engine.images) {
            if (image.isText)
                out.texts.push_back({image.text, image.box, i, image.weight});
            else
                out.pictures.push_back(image);
        }
    }
    return out;
}

// The texts `names` in the order they stand down the document, top first, into `order`; fails
// the test (fatally) where one is not on it.
inline void readTopToBottom(const Read& doc, std::initializer_list<const char*> names, QStringList& order) {
    std::vector<std::pair<double, QString>> found;
    for (const char* name : names) {
        const Item* item = doc.find(QString::fromLatin1(name));
        ASSERT_TRUE(item);
        found.push_back({item->box.top(), item->text});
    }
    std::sort(found.begin(), found.end());
    for (const auto& [top, text] : found) order << text;
}

struct Language {
    uikit::Language language;
    const char* name;
};
inline const Language kLanguages[] = {{uikit::Language::english, "en"}, {uikit::Language::bengali, "bn"}};

inline settings::LocalSettings pageSettings(AppNormalPaperSize size = AppNormalPaperSize::a4) {
    settings::LocalSettings s;
    s.regularPrinter = true;
    s.thermalPrinter = false;
    s.normalPaperSize = size;
    return s;
}

struct Fixture {
    FakePrintSettings settings;
    QTemporaryDir attachments;
    DocumentContext context(uikit::Language language = uikit::Language::english) const {
        return DocumentContext{&settings, language, attachments.path(),
                               [] { return QDateTime(QDate(2026, 12, 19), QTime(10, 30)); }};
    }
};

// What a case checks, in the language of the run.
struct Ctx {
    const Read& doc;
    const DocumentContext& dc;
    QString t(const uikit::Tx& text) const { return dc.text(text); }
    QString money(double amount) const { return uikit::formatTakaAmount(amount, dc.locale()); }
};

// A case of a voucher's document: what it changes of the voucher and of the flags, and what it
// checks of the document.
template <class Voucher>
struct VoucherCase {
    const char* name;
    std::function<void(Voucher&, settings::BusinessSettingFlags&)> setup;
    std::function<void(const Ctx&)> check;
};

// Every case in both languages: the settings `local` and the flags `flags` made afresh, the voucher
// `base()` changed by the case, its document read back by `read(voucher, business, context)` on
// one page, then the case's checks.
template <class Voucher, std::size_t N, class Base, class ReadVoucher>
void checkEveryCase(const VoucherCase<Voucher> (&cases)[N], const settings::LocalSettings& local,
                    const settings::BusinessSettingFlags& flags, Base base, ReadVoucher read) {
    Fixture f;
    for (const Language& language : kLanguages) {
        for (const VoucherCase<Voucher>& testCase : cases) {
            SCOPED_TRACE(std::string(language.name) + ": " + testCase.name);
            f.settings.local = local;
            f.settings.flags = flags;
            Voucher voucher = base();
            testCase.setup(voucher, f.settings.flags);
            const DocumentContext dc = f.context(language.language);
            const Read doc = read(voucher, sampleBusiness(language.language == uikit::Language::bengali), dc);
            ASSERT_EQ(doc.pages, 1);
            testCase.check(Ctx{doc, dc});
        }
    }
}

inline QImage kitPicture(const char* name) {
    return QImage(QStringLiteral(":/packages/uikit/assets/images/") + QString::fromLatin1(name))
        .convertToFormat(QImage::Format_ARGB32);
}

}  // namespace printing_test
