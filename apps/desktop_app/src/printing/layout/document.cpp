#include "printing/layout/document.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <cmath>

namespace printing::layout {

namespace {

constexpr double kFitSlack = 1e-6;

class FlowPaginator {
public:
    explicit FlowPaginator(const MultiPageFlow& flow) : flow_(flow) {
        const PdfPageFormat& f = flow.format;
        width_ = std::max(0.0, f.contentWidth());
        if (flow.footer) footerHeight_ = flow.footer(1, 1)->layout(BoxConstraints::tightWidth(width_)).size.height();
        bottom_ = f.height - f.marginBottom - footerHeight_;
        newPage();
    }

    std::vector<LaidPage> run() {
        for (const BoxPtr& box : flow_.body) add(box, nullptr);
        const PdfPageFormat& f = flow_.format;
        const int count = int(bodies_.size());
        std::vector<LaidPage> pages;
        pages.reserve(count);
        for (int i = 0; i < count; ++i) {
            LaidPage page;
            page.size = QSizeF(f.width, f.height);
            if (flow_.background)
                if (const BoxPtr background = flow_.background())
                    page.layers.emplace_back(QPointF(0, 0),
                                             background->layout(BoxConstraints::tight(f.width, f.height)));
            for (auto& layer : bodies_[i]) page.layers.push_back(std::move(layer));
            if (flow_.footer)
                page.layers.emplace_back(QPointF(f.marginLeft, bottom_),
                                         flow_.footer(i + 1, count)->layout(BoxConstraints::tightWidth(width_)));
            pages.push_back(std::move(page));
        }
        return pages;
    }

private:
    void newPage() {
        bodies_.emplace_back();
        y_ = flow_.format.marginTop;
        piecesOnPage_ = 0;
        previous_ = std::move(placed_);
        placed_.clear();
    }

    // What place() put on a page, so that a piece kept with the previous one can take the last
    // pieces along.
    struct Placement {
        BoxPtr box;
        BoxPtr head;
        std::size_t layers;  // the page's layers before it
        double top;          // y before it
        bool content;        // draws something (not a gap)
    };

    static bool hasContent(const std::vector<Placement>& placed, std::size_t before) {
        for (std::size_t i = 0; i < before && i < placed.size(); ++i)
            if (placed[i].content) return true;
        return false;
    }

    // The trailing placements of `placed` to move with a kept piece: back to and including the
    // last one with content, as long as content stays before them; none otherwise.
    static std::size_t movableTail(const std::vector<Placement>& placed) {
        std::size_t from = placed.size();
        while (from > 0 && !placed[from - 1].content) --from;
        if (from == 0) return 0;
        --from;
        return hasContent(placed, from) ? placed.size() - from : 0;
    }

    // A kept piece that does not fit, or that would stand under nothing but gaps at the top of a
    // page: the last block with content before it (and the gaps between) comes along to a fresh
    // page, when they fit one together. False when nothing moved.
    bool carryLastBlock(const BoxPtr& box, const BoxPtr& head, double height) {
        const bool contentHere = hasContent(placed_, placed_.size());
        const bool overflows = y_ + height > bottom_ + kFitSlack && piecesOnPage_ > 0;
        if (contentHere && !overflows) return false;
        if (!contentHere && bodies_.size() < 2) return false;
        // The block comes from this page, or from the one before when this one holds only gaps.
        std::vector<Placement>& source = contentHere ? placed_ : previous_;
        const std::size_t tail = movableTail(source);
        if (tail == 0) return false;
        std::vector<Placement> moved(source.end() - std::ptrdiff_t(tail), source.end());
        const double taken = contentHere ? y_ - moved.front().top
                                         : previousBottom_ - moved.front().top + (y_ - flow_.format.marginTop);
        if (flow_.format.marginTop + taken + height > bottom_ + kFitSlack) return false;
        if (!contentHere) {
            // The gaps already on this page follow the block.
            for (const Placement& gapHere : placed_) moved.push_back(gapHere);
            bodies_.pop_back();
            placed_ = std::move(previous_);
            previous_.clear();
        }
        bodies_.back().resize(moved.front().layers);
        placed_.resize(placed_.size() - tail);
        y_ = moved.front().top;
        breakPage(moved.front().box, moved.front().head);
        for (const Placement& p : moved) place(p.box, p.head);
        place(box, head);
        return true;
    }

    // A new page, headed by `head` when `box` continues a group that repeats one.
    void breakPage(const BoxPtr& box, const BoxPtr& head) {
        previousBottom_ = y_;
        newPage();
        if (head && head != box) {
            Laid again = head->layout(BoxConstraints::tightWidth(width_));
            const double h = again.size.height();
            bodies_.back().emplace_back(QPointF(flow_.format.marginLeft, y_), std::move(again));
            y_ += h;
        }
    }

    void add(const BoxPtr& box, const BoxPtr& head) {
        if (!box) return;
        if (std::optional<FlowPieces> pieces = box->flowPieces(width_)) {
            const BoxPtr groupHead = pieces->repeatedHead ? pieces->repeatedHead : head;
            for (const BoxPtr& piece : pieces->pieces) add(piece, groupHead);
            return;
        }
        place(box, head);
    }

    void place(const BoxPtr& box, const BoxPtr& head) {
        Laid laid = box->layout(BoxConstraints::tightWidth(width_));
        if (box->keepsWithPrevious() && carryLastBlock(box, head, laid.size.height())) return;
        if (y_ + laid.size.height() > bottom_ + kFitSlack && piecesOnPage_ > 0) breakPage(box, head);
        const double h = laid.size.height();
        placed_.push_back(Placement{box, head, bodies_.back().size(), y_, bool(laid.paint)});
        bodies_.back().emplace_back(QPointF(flow_.format.marginLeft, y_), std::move(laid));
        y_ += h;
        ++piecesOnPage_;
    }

    const MultiPageFlow& flow_;
    double width_ = 0;
    double footerHeight_ = 0;
    double bottom_ = 0;
    double y_ = 0;
    int piecesOnPage_ = 0;
    std::vector<Placement> placed_;
    std::vector<Placement> previous_;  // the page before's
    double previousBottom_ = 0;        // where its last piece ended
    std::vector<std::vector<std::pair<QPointF, Laid>>> bodies_;
};

LaidPage laySinglePage(const SinglePage& single) {
    const PdfPageFormat& f = single.format;
    const double width = std::max(0.0, f.contentWidth());
    const double room = f.unboundedHeight() ? kUnbounded : std::max(0.0, f.height - f.marginTop - f.marginBottom);
    LaidPage page;
    Laid content = single.content ? single.content->layout(BoxConstraints{width, width, 0, room})
                                  : Laid{QSizeF(width, 0), {}};
    const double height = f.unboundedHeight() ? f.marginTop + content.size.height() + f.marginBottom : f.height;
    page.size = QSizeF(f.width, height);
    page.layers.emplace_back(QPointF(f.marginLeft, f.marginTop), std::move(content));
    return page;
}

QPageLayout pageLayoutOf(const LaidPage& page) {
    // Never an empty page: a writer refuses a zero size.
    const QSizeF size(std::max(1.0, page.size.width()), std::max(1.0, page.size.height()));
    return QPageLayout(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

// The writer rounds page sizes to whole points; give each page box its exact size again.
// Numbers are written at the same length (padded with blanks), so the file's offsets hold.
void writeExactPageBoxes(QByteArray& pdf, const std::vector<LaidPage>& pages) {
    static const QByteArray tag("/MediaBox [0 0 ");
    qsizetype from = 0;
    for (const LaidPage& page : pages) {
        const qsizetype at = pdf.indexOf(tag, from);
        if (at < 0) return;
        const qsizetype start = at + tag.size();
        const qsizetype end = pdf.indexOf(']', start);
        if (end < 0) return;
        from = end;
        const QByteArray written = pdf.mid(start, end - start);
        const QList<QByteArray> numbers = written.split(' ');
        if (numbers.size() != 2) continue;
        QByteArray exact = QByteArray::number(page.size.width(), 'f', 6) + ' ' +
                           QByteArray::number(page.size.height(), 'f', 6);
        if (exact.size() > written.size()) continue;
        exact = exact.rightJustified(written.size(), ' ');
        pdf.replace(start, written.size(), exact);
    }
}

// Paints the pages one by one on a paged device (a PDF writer or a printer), each page laid out to
// its own size; the device starts on the first page's layout.
template <typename Device, typename Paint>
void forEachPage(Device& device, const std::vector<LaidPage>& pages, Paint paint) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            device.setPageLayout(pageLayoutOf(pages[i]));
            device.newPage();
        }
        paint(pages[i]);
    }
}

}  // namespace

LaidOutDocument paginate(const PdfDocument& document) {
    LaidOutDocument out;
    out.title = document.title;
    for (const auto& part : document.parts) {
        if (const auto* flow = std::get_if<MultiPageFlow>(&part)) {
            if (flow->format.unboundedHeight()) {
                // A flow on an endless roll is one page holding its body.
                std::vector<BoxPtr> body = flow->body;
                out.pages.push_back(laySinglePage(SinglePage{flow->format, column(std::move(body))}));
                continue;
            }
            for (LaidPage& page : FlowPaginator(*flow).run()) out.pages.push_back(std::move(page));
        } else {
            out.pages.push_back(laySinglePage(std::get<SinglePage>(part)));
        }
    }
    return out;
}

void paintPage(QPainter& painter, const LaidPage& page) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(QRectF(QPointF(0, 0), page.size), Qt::IntersectClip);
    for (const auto& [at, laid] : page.layers)
        if (laid.paint) laid.paint(painter, at);
    painter.restore();
}

QByteArray writePdf(const LaidOutDocument& document) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("Brivano"));
        if (document.pages.empty()) return {};
        writer.setPageLayout(pageLayoutOf(document.pages.front()));
        QPainter painter(&writer);
        forEachPage(writer, document.pages, [&](const LaidPage& page) { paintPage(painter, page); });
        painter.end();
    }
    writeExactPageBoxes(bytes, document.pages);
    return bytes;
}

QImage rasterizePage(const LaidPage& page, double dpi) {
    const double scale = dpi / 72.0;
    const QSize pixels(std::max(1, int(std::ceil(page.size.width() * scale - 1e-9))),
                       std::max(1, int(std::ceil(page.size.height() * scale - 1e-9))));
    QImage image(pixels, QImage::Format_ARGB32);
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    paintPage(painter, page);
    painter.end();
    return image;
}

void printDocument(QPrinter& printer, const LaidOutDocument& document, const QString& jobName) {
    if (document.pages.empty()) return;
    printer.setFullPage(true);
    printer.setDocName(jobName.isEmpty() ? document.title : jobName);
    printer.setPageLayout(pageLayoutOf(document.pages.front()));
    QPainter painter(&printer);
    forEachPage(printer, document.pages, [&](const LaidPage& page) {
        painter.save();
        const double scale = printer.resolution() / 72.0;
        painter.scale(scale, scale);
        paintPage(painter, page);
        painter.restore();
    });
    painter.end();
}

}  // namespace printing::layout
