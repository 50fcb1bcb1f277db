/*
 * Turns a raw printer byte stream into pictures of the printed paper, for two printer languages.
 * Each language has a reader that walks the bytes once with the index `i_`, changes its state
 * command by command and throws `DecodeError` at the first thing it does not know. The ESC/POS
 * reader collects segments into lines and lines into pieces, and draws them after the whole stream
 * is read, since the paper width may depend on the widest line. The TSPL reader draws straight
 * onto a canvas made by CLS, and PRINT takes a copy of it. Both readers serve one run, because
 * `run()` moves the result out.
 */
#include "print_stream_decoder.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace print_decoder {

namespace {

constexpr uchar kInk = 0;
constexpr uchar kPaper = 255;
constexpr int kCharWidth = 12;  // font A, 12 × 24 dots
constexpr int kCharHeight = 24;

// ESC/POS ----------------------------------------------------------------------------------

// Something on a print line: a run of dot columns (a bit image or a character cell).
struct Segment {
    int x = 0;  // from the line's left edge
    QImage dots;  // Format_Grayscale8
};

// Alignment and advance are filled in by `lineFeed()`, so until then a line under construction
// carries just its segments.
struct Line {
    std::vector<Segment> segments;
    int alignment = 0;  // 0 left, 1 centre, 2 right
    int advance = 0;    // how far the paper moves after it
    // The furthest right edge, not the sum of the widths, because ESC $ can leave a gap before a
    // segment or move back over an earlier one.
    int extent() const {
        int e = 0;
        for (const Segment& s : segments) e = std::max(e, s.x + s.dots.width());
        return e;
    }
    int height() const {
        int h = 0;
        for (const Segment& s : segments) h = std::max(h, s.dots.height());
        return h;
    }
};

struct Piece {
    std::vector<Line> lines;
    bool cut = false;
};

// Negative sizes are clamped to 0. A zero width or height gives a null QImage, which is what a
// piece without lines ends up with.
QImage blankDots(int width, int height) {
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_Grayscale8);
    image.fill(kPaper);
    return image;
}

// A character cell: "-" as a bar across its middle, a blank as nothing, any other character
// as a box (the decoder draws no font; the rule line is what the job prints as text).
QImage characterCell(uchar c) {
    QImage cell = blankDots(kCharWidth, kCharHeight);
    // The blank cell is still a full 12 × 24 image, so spaces count towards a line's extent and
    // height.
    if (c == ' ') return cell;
    if (c == '-') {
        // Rows 11 and 12 are the middle of 0 to 23. Columns 0 and 11 stay paper, so neighbouring
        // dashes are two dots apart.
        for (int y = 11; y <= 12; ++y)
            for (int x = 1; x <= 10; ++x) cell.scanLine(y)[x] = kInk;
        return cell;
    }
    for (int y = 2; y <= 21; ++y)
        for (int x = 1; x <= 10; ++x)
            if (y == 2 || y == 21 || x == 1 || x == 10) cell.scanLine(y)[x] = kInk;
    return cell;
}

// Holds a reference to the stream, which must outlive the reader.
class EscPosReader {
public:
    EscPosReader(const QByteArray& stream, const EscPosOptions& options) : s_(stream), options_(options) {
        spacing_ = options.defaultLineSpacing;
    }

    EscPosDecoded run() {
        while (i_ < s_.size()) step();
        // Lines after the last cut form a final piece with `cut` false. A stream that ends right
        // after a cut adds no empty piece here.
        if (!current_.lines.empty()) pieces_.push_back(std::move(current_));
        render();
        return std::move(out_);
    }

private:
    // The bounds check for reads of single bytes: a command whose parameters are missing throws
    // here, with the stream's length as the offset.
    uchar byte() {
        if (i_ >= s_.size()) throw DecodeError("The stream ends inside a command", i_);
        return uchar(s_[i_++]);
    }

    void step() {
        // Offset of the command's first byte, kept because `byte()` moves `i_` on and errors
        // should point at the command's start.
        const qsizetype at = i_;
        const uchar c = byte();
        switch (c) {
            case 0x0A: lineFeed(); return;
            // Ignored, so CR LF feeds one line and not two.
            case 0x0D: return;
            case 0x1B: escape(at); return;
            case 0x1C: {
                const uchar n = byte();
                if (n != '.') throw DecodeError("Unknown command FS " + std::to_string(n), at);
                return;  // Kanji mode off
            }
            case 0x1D: group(at); return;
            default: break;
        }
        // Bytes from 0x80 up pass this test and are drawn as boxes. Refusing the remaining control
        // bytes stops an unknown command from being shown as text.
        if (c < 0x20 || c == 0x7F) throw DecodeError("Unknown control byte " + std::to_string(c), at);
        line_.segments.push_back({cursor_, characterCell(c)});
        text_.append(QChar(c));
        cursor_ += kCharWidth;
    }

    void escape(qsizetype at) {
        const uchar c = byte();
        switch (c) {
            // Drops the unfinished line along with the settings. Lines already fed, finished
            // pieces and the counters stay.
            case '@':
                ++out_.initialisations;
                spacing_ = options_.defaultLineSpacing;
                alignment_ = 0;
                line_ = {};
                text_.clear();
                cursor_ = 0;
                return;
            case 'p':
                // The three parameters must be consumed even though nothing uses them, or the next
                // `step()` would read them as commands or characters.
                byte(), byte(), byte();
                ++out_.drawerKicks;
                return;
            case 'a': {
                const uchar n = byte();
                // Accepts the values 0 to 2 and the digits '0' to '2'. The digit '1' is byte 49,
                // and 49 - 48 gives 1.
                if (n > 2 && (n < '0' || n > '2')) throw DecodeError("Unknown alignment " + std::to_string(n), at);
                alignment_ = n >= '0' ? n - '0' : n;
                return;
            }
            case '2': spacing_ = options_.defaultLineSpacing; return;
            // A lower bound for the feed rather than the exact feed: `lineFeed()` uses the line's
            // height where that is larger.
            case '3': spacing_ = byte(); return;
            case '$': {
                const int low = byte(), high = byte();
                // The position is absolute and replaces the cursor, low byte first: 44 and 1 give
                // 44 + 256 = 300 dots.
                cursor_ = low + 256 * high;
                return;
            }
            case 'B': {
                const int times = byte(), duration = byte();
                out_.beeps.emplace_back(times, duration);
                return;
            }
            case '*': bitImage(at); return;
            default: throw DecodeError("Unknown command ESC " + std::to_string(c), at);
        }
    }

    void group(qsizetype at) {
        const uchar c = byte();
        if (c != 'V') throw DecodeError("Unknown command GS " + std::to_string(c), at);
        const uchar m = byte();
        if (m == 65 || m == 66) byte();  // feed then cut: the feed amount
        else if (m != 0 && m != 1 && m != 48 && m != 49) throw DecodeError("Unknown cut " + std::to_string(m), at);
        // Dots not yet fed belong above the cut, so they are turned into a line first. With
        // nothing pending no feed is added, and the cut leaves the piece's length alone.
        if (!line_.segments.empty()) lineFeed();
        current_.cut = true;
        pieces_.push_back(std::move(current_));
        // Needed after the move: moving a Piece merely copies its bool, so `cut` would stay true
        // and mark the next piece as cut before it was.
        current_ = {};
    }

    // ESC * m nL nH: 8-dot (m 0, 1) or 24-dot (m 32, 33) columns; single density (m 0, 32)
    // prints every column two dots wide.
    void bitImage(qsizetype at) {
        const uchar m = byte();
        if (m != 0 && m != 1 && m != 32 && m != 33) throw DecodeError("Unknown bit-image mode " + std::to_string(m), at);
        const int columns = byte() + 256 * byte();
        // For example, mode 32 with 100 columns takes 300 data bytes and gives an image 200 dots
        // wide and 24 high.
        const int bytesPerColumn = m >= 32 ? 3 : 1;
        const int repeat = (m == 0 || m == 32) ? 2 : 1;
        // Checked before the image is allocated, so a short stream fails at the command's offset.
        if (s_.size() - i_ < qsizetype(columns) * bytesPerColumn)
            throw DecodeError("The stream ends inside a bit image", at);
        QImage dots = blankDots(columns * repeat, 8 * bytesPerColumn);
        for (int x = 0; x < columns; ++x)
            for (int k = 0; k < bytesPerColumn; ++k) {
                // Data runs column by column, top byte first, with the highest bit uppermost: 0x80
                // in the second byte (k = 1) inks row 8.
                const uchar b = byte();
                for (int bit = 0; bit < 8; ++bit)
                    if (b & (0x80 >> bit))
                        for (int r = 0; r < repeat; ++r) dots.scanLine(8 * k + bit)[x * repeat + r] = kInk;
            }
        line_.segments.push_back({cursor_, std::move(dots)});
        cursor_ += columns * repeat;
        ++out_.bitImageBands;
    }

    void lineFeed() {
        line_.alignment = alignment_;
        // The feed is at least the line's height, so lines cannot overlap. A 24-dot band moves 24
        // dots at spacing 0 and 30 at spacing 30, which leaves 6 rows of paper. An empty line
        // moves by the spacing alone.
        line_.advance = std::max(spacing_, line_.height());
        // Lines made of bit images alone, or empty ones, leave no entry in `textLines`.
        if (!text_.isEmpty()) out_.textLines.append(text_);
        current_.lines.push_back(std::move(line_));
        line_ = {};
        text_.clear();
        cursor_ = 0;
    }

    void render() {
        int width = options_.paperWidth;
        // Without a set width the widest line of all pieces decides, so every piece gets the same
        // width.
        if (width <= 0)
            for (const Piece& piece : pieces_)
                for (const Line& line : piece.lines) width = std::max(width, line.extent());
        for (const Piece& piece : pieces_) {
            int height = 0;
            for (const Line& line : piece.lines) height += line.advance;
            QImage paper = blankDots(width, height);
            int y = 0;
            for (const Line& line : piece.lines) {
                // On paper 500 dots wide, a line of extent 300 has 200 to spare: centred it shifts
                // by 100, right-aligned by 200. A line wider than the paper makes this negative,
                // and the bounds test on `at` then crops it.
                const int room = width - line.extent();
                const int shift = line.alignment == 1 ? room / 2 : line.alignment == 2 ? room : 0;
                for (const Segment& segment : line.segments)
                    for (int r = 0; r < segment.dots.height() && y + r < height; ++r) {
                        const uchar* from = segment.dots.constScanLine(r);
                        uchar* to = paper.scanLine(y + r);
                        for (int x = 0; x < segment.dots.width(); ++x) {
                            const int at = shift + segment.x + x;
                            // Copies ink and skips paper, so where segments overlap a later one
                            // adds dots and does not erase earlier ones.
                            if (at >= 0 && at < width && from[x] == kInk) to[at] = kInk;
                        }
                    }
                y += line.advance;
            }
            out_.pieces.push_back({std::move(paper), piece.cut});
        }
    }

    const QByteArray& s_;
    EscPosOptions options_;
    qsizetype i_ = 0;
    int spacing_ = 30;
    int alignment_ = 0;
    // Dot column where the next segment starts, before the alignment shift that `render()` adds.
    int cursor_ = 0;
    Line line_;
    QString text_;
    Piece current_;
    std::vector<Piece> pieces_;
    EscPosDecoded out_;
};

// TSPL -------------------------------------------------------------------------------------

double number(const QString& text, qsizetype at) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok) throw DecodeError("Not a number: " + text.toStdString(), at);
    return value;
}

// Takes negative values, which REVERSE and BITMAP rely on for positions left of or above the
// canvas. "12.5" is refused.
int whole(const QString& text, qsizetype at) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) throw DecodeError("Not a whole number: " + text.toStdString(), at);
    return value;
}

// "12.5 mm" → 12.5; a distance without its unit is refused (the jobs always write "mm").
double millimetres(const QString& text, qsizetype at) {
    const QString t = text.trimmed();
    if (!t.endsWith(QStringLiteral(" mm"))) throw DecodeError("A distance without mm: " + t.toStdString(), at);
    return number(t.chopped(3), at);
}

// Empty parts count, so "1,,2" has three arguments, and the empty one fails later when it is read
// as a number.
QStringList arguments(const QString& text, int count, qsizetype at) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != count) throw DecodeError("Expected " + std::to_string(count) + " arguments", at);
    return parts;
}

// Size, gap, cut flag and canvas carry over from command to command, so their order matters: SIZE,
// then GAP, then CLS, then drawing, then PRINT.
class TsplReader {
public:
    explicit TsplReader(const QByteArray& stream) : s_(stream) {}

    TsplDecoded run() {
        while (i_ < s_.size()) command();
        return std::move(out_);
    }

private:
    void command() {
        const qsizetype at = i_;
        // Tested before the search for CR LF, because bitmap data is binary and may hold those two
        // bytes itself.
        if (s_.mid(i_, 7) == "BITMAP ") return bitmap(at);
        const qsizetype end = s_.indexOf("\r\n", i_);
        if (end < 0) throw DecodeError("A command without CR LF", at);
        const QString text = QString::fromLatin1(s_.mid(i_, end - i_));
        i_ = end + 2;
        out_.commands.append(text);
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        const QString word = blank < 0 ? text : text.left(blank);
        const QString rest = blank < 0 ? QString() : text.mid(blank + 1);
        if (word == QLatin1String("SIZE")) {
            const QStringList a = arguments(rest, 2, at);
            widthMm_ = millimetres(a[0], at);
            heightMm_ = millimetres(a[1], at);
            // A new size forgets the old gap, so a GAP has to follow its SIZE to reach the label.
            gapMm_.reset();
        } else if (word == QLatin1String("GAP")) {
            const QStringList a = arguments(rest, 2, at);
            gapMm_ = millimetres(a[0], at);
            // The second distance is not kept; the call is there to refuse a malformed one.
            millimetres(a[1], at);
        } else if (word == QLatin1String("CLS")) {
            if (widthMm_ <= 0 || heightMm_ <= 0) throw DecodeError("CLS before SIZE", at);
            // 203 dots to 25.4 mm, rounded down to whole dots: 50 mm is 399.6 and gives 399. The
            // tiny addition keeps an exact result such as 25.4 mm = 203 from falling to 202
            // through floating-point error.
            const auto dots = [](double mm) { return int(std::floor(mm * 203 / 25.4 + 1e-9)); };
            canvas_ = QImage(dots(widthMm_), dots(heightMm_), QImage::Format_Grayscale8);
            canvas_.fill(kPaper);
            cut_ = false;
        } else if (word == QLatin1String("REVERSE")) {
            const QStringList a = arguments(rest, 4, at);
            requireCanvas(at);
            const int x0 = whole(a[0], at), y0 = whole(a[1], at), w = whole(a[2], at), h = whole(a[3], at);
            // The rectangle is clipped to the canvas: x0 = -5 with a width of 20 flips columns 0
            // to 14.
            for (int y = std::max(0, y0); y < std::min(canvas_.height(), y0 + h); ++y) {
                uchar* row = canvas_.scanLine(y);
                for (int x = std::max(0, x0); x < std::min(canvas_.width(), x0 + w); ++x) row[x] = 255 - row[x];
            }
        } else if (word == QLatin1String("CUT")) {
            cut_ = true;
        } else if (word == QLatin1String("PRINT")) {
            const QStringList a = rest.split(QLatin1Char(','));
            requireCanvas(at);
            // The deep copy keeps later drawing out of this label. Canvas and cut flag stay as
            // they are until the next CLS, so a second PRINT gives the same picture again.
            TsplLabel label{canvas_.copy(), widthMm_, heightMm_, gapMm_, cut_, whole(a[0], at),
                            a.size() > 1 ? whole(a[1], at) : 1};
            out_.labels.push_back(std::move(label));
        } else if (word == QLatin1String("SOUND")) {
            const QStringList a = arguments(rest, 2, at);
            out_.sounds.emplace_back(whole(a[0], at), whole(a[1], at));
        } else {
            throw DecodeError("Unknown TSPL command " + text.toStdString(), at);
        }
    }

    void requireCanvas(qsizetype at) const {
        // Null until the first CLS, and also after a CLS whose size rounds down to 0 dots.
        if (canvas_.isNull()) throw DecodeError("Drawing before CLS", at);
    }

    // BITMAP x,y,bytes a row,rows,mode,data CR LF. A 0 bit prints a dot, a 1 bit leaves
    // paper; mode 0 overwrites, 1 adds the dots (OR), 2 flips them (XOR).
    void bitmap(qsizetype at) {
        qsizetype p = i_ + 7;
        QStringList fields;
        // Stops after the fifth comma, which leaves `p` on the first data byte. Commas inside the
        // data are not looked at.
        while (fields.size() < 5) {
            const qsizetype comma = s_.indexOf(',', p);
            if (comma < 0) throw DecodeError("A BITMAP without its arguments", at);
            fields.append(QString::fromLatin1(s_.mid(p, comma - p)));
            p = comma + 1;
        }
        const int x0 = whole(fields[0], at), y0 = whole(fields[1], at), bytesPerRow = whole(fields[2], at),
                  rows = whole(fields[3], at), mode = whole(fields[4], at);
        if (mode < 0 || mode > 2) throw DecodeError("Unknown BITMAP mode", at);
        const qsizetype size = qsizetype(bytesPerRow) * rows;
        // The 2 is for the closing CR LF: 10 bytes a row and 20 rows need 202 bytes from `p`.
        if (bytesPerRow < 0 || rows < 0 || s_.size() - p < size + 2) throw DecodeError("The stream ends inside a BITMAP", at);
        if (s_.mid(p + size, 2) != "\r\n") throw DecodeError("A BITMAP's data is not followed by CR LF", p + size);
        out_.commands.append(QStringLiteral("BITMAP ") + fields.join(QLatin1Char(',')) + QLatin1Char(','));
        requireCanvas(at);
        const uchar* data = reinterpret_cast<const uchar*>(s_.constData()) + p;
        for (int r = 0; r < rows; ++r) {
            const int y = y0 + r;
            // Rows and columns off the canvas are skipped one by one, so a bitmap partly outside
            // still prints its visible part.
            if (y < 0 || y >= canvas_.height()) continue;
            uchar* row = canvas_.scanLine(y);
            for (int x = 0; x < bytesPerRow * 8; ++x) {
                const int cx = x0 + x;
                if (cx < 0 || cx >= canvas_.width()) continue;
                // The highest bit is the leftmost dot: x = 10 reads byte 1 of the row with the
                // mask 0x20.
                const bool dot = !(data[qsizetype(r) * bytesPerRow + x / 8] & (0x80 >> (x % 8)));
                if (mode == 0) row[cx] = dot ? kInk : kPaper;
                else if (mode == 1 && dot) row[cx] = kInk;
                else if (mode == 2 && dot) row[cx] = 255 - row[cx];
            }
        }
        // Jumps over the data and its CR LF, so the next command starts at its own first byte.
        i_ = p + size + 2;
    }

    const QByteArray& s_;
    qsizetype i_ = 0;
    double widthMm_ = 0, heightMm_ = 0;
    std::optional<double> gapMm_;
    bool cut_ = false;
    QImage canvas_;
    TsplDecoded out_;
};

}  // namespace

// The reader lives for this one call, so its reference to the stream does not outlast the
// argument.
EscPosDecoded decodeEscPos(const QByteArray& stream, const EscPosOptions& options) {
    return EscPosReader(stream, options).run();
}

TsplDecoded decodeTspl(const QByteArray& stream) { return TsplReader(stream).run(); }

// Looks at the first byte alone. An empty stream counts as TSPL and decodes to an empty result.
Protocol detectProtocol(const QByteArray& stream) {
    return !stream.isEmpty() && stream[0] == '\x1B' ? Protocol::escPos : Protocol::tspl;
}

QImage stackForViewing(const std::vector<QImage>& pictures) {
    constexpr int kBand = 16;
    int width = 0, height = 0;
    for (const QImage& p : pictures) {
        width = std::max(width, p.width());
        height += p.height();
    }
    // Bands go between pictures and not after the last: three pictures 100 high give 300 + 32 =
    // 332. The `max` keeps an empty list from subtracting a band.
    height += kBand * std::max<int>(0, int(pictures.size()) - 1);
    // At least 1 × 1, because a zero-sized QImage is null and cannot be painted on.
    QImage out(std::max(width, 1), std::max(height, 1), QImage::Format_Grayscale8);
    out.fill(160);
    QPainter painter(&out);
    int y = 0;
    for (const QImage& p : pictures) {
        // Whitens the full width first, so a picture narrower than the widest is extended in white
        // and grey is left for the bands.
        painter.fillRect(0, y, width, p.height(), Qt::white);
        painter.drawImage(0, y, p);
        y += p.height() + kBand;
    }
    // The painter has to release the image before it is returned; its destructor would run after
    // the return value is made.
    painter.end();
    return out;
}

}  // namespace print_decoder
