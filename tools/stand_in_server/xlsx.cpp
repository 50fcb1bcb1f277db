/*
 * Turns rows of text and numbers into a one-sheet xlsx workbook held in memory, and turns such a
 * workbook back into rows of strings. Writing builds each XML part as a byte array and then packs
 * them all into a zip. Reading opens the zip, loads the shared string table and walks the sheet.
 * Text cells hold only an index into that table, so the table must be complete before the indexes
 * can be resolved. Writing reports failure by throwing, reading by returning nullopt. Numbers come
 * back as the text stored in the file, not as doubles.
 */
#include "xlsx.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <array>
#include <map>
#include <stdexcept>

namespace standin {

namespace {

// Larger sheets are refused rather than read: the stand-in holds everything in memory.
constexpr int kMaxRows = 10000;
// Unlike the row limit, this one does not fail the read: readSheet drops values at column index 64
// and above, so BL is the last column kept and BM the first one lost.
constexpr int kMaxColumns = 64;

// The namespaces matter for writing only. The readers compare local element names, so a sheet that
// uses a prefix, such as x:row, is read the same way.
const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Converts a 0-based index to column letters. There is no zero digit in this numbering, hence the
// n - 1 in both places. For index 54, n is 55: 54 % 26 = 2 gives C, then n = 54 / 26 = 2 gives B
// in front, so BC. It is the inverse of the letter loop in parseCellRef.
QString columnName(int index) {
    QString name;
    for (int n = index + 1; n > 0; n = (n - 1) / 26) name.prepend(QChar('A' + (n - 1) % 26));
    return name;
}

// Runs body between the start and end of a standalone XML document and returns the bytes. The body
// must close the elements it opens in the right order, since each end call closes the innermost
// open one.
template <typename Fn>
QByteArray xml(Fn body) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    body(w);
    w.writeEndDocument();
    return out;
}

// Adds one entry to an archive that is already open for writing. A short write counts as failure.
bool addFile(QuaZip& zip, const QString& name, const QByteArray& content) {
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name))) return false;
    const bool written = file.write(content) == content.size();
    file.close();
    // The error is read after close, because closing finishes the entry and can itself fail.
    return written && file.getZipError() == 0;
}

// Returns nullopt when the entry is missing, cannot be opened or fails while being read; an empty
// entry gives an empty array instead. It also moves the archive's current file to this entry.
std::optional<QByteArray> readPart(QuaZip& zip, const QString& name) {
    if (!zip.setCurrentFile(name)) return std::nullopt;
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray content = file.readAll();
    file.close();
    // A checksum mismatch shows up only when the entry is closed, so this check has to follow
    // close.
    if (file.getZipError() != 0) return std::nullopt;
    return content;
}

// "BC12" -> column 54 (0-based) and row 12; false when it is not a cell reference.
bool parseCellRef(const QString& ref, int& column, int& row) {
    int i = 0;
    column = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') {
        column = column * 26 + (ref[i].unicode() - 'A' + 1);
        // Stops long runs of letters before the multiplication can overflow an int.
        if (column > 20000) return false;
        ++i;
    }
    // Both parts are required: "12" has no letters and "BC" has no row number.
    if (i == 0 || i == ref.size()) return false;
    bool ok = false;
    row = ref.mid(i).toInt(&ok);
    // The loop counts from 1 (B = 2, then 2 * 26 + 3 = 55 for BC), so one is taken off to get 54.
    // On a false return the outputs may hold partial values and must not be used.
    --column;
    return ok && row > 0;
}

// Returns the table in file order, because cells refer to entries by position. Rich text splits an
// entry into several runs, each with its own t element, and these are joined into one string.
std::optional<std::vector<std::string>> readSharedStrings(const QByteArray& content) {
    std::vector<std::string> strings;
    QXmlStreamReader r(content);
    QString current;
    bool inItem = false;
    int phonetic = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("si")) {
                inItem = true;
                current.clear();
            } else if (r.name() == QLatin1String("rPh")) {
                // Phonetic guides carry t elements too; while the count is above zero their text
                // is kept out of the entry.
                ++phonetic;
            } else if (r.name() == QLatin1String("t") && inItem && phonetic == 0) {
                current += r.readElementText();
                if (r.hasError()) return std::nullopt;
            }
        } else if (r.isEndElement()) {
            if (r.name() == QLatin1String("si")) {
                // Empty entries are stored as well, since leaving one out would shift the index of
                // every later string.
                strings.push_back(current.toStdString());
                inItem = false;
            } else if (r.name() == QLatin1String("rPh")) {
                --phonetic;
            }
        }
    }
    if (r.hasError()) return std::nullopt;
    return strings;
}

// Collects the cells into a sparse map first, then expands it into rows. A malformed reference, a
// bad string index or broken XML fails the whole sheet instead of giving partial data.
std::optional<std::vector<std::vector<std::string>>> readSheet(const QByteArray& content,
                                                               const std::vector<std::string>& shared) {
    std::map<int, std::map<int, std::string>> cells;
    QXmlStreamReader r(content);
    int row = 0, column = -1;
    bool sawSheetData = false;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        if (r.name() == QLatin1String("sheetData")) {
            sawSheetData = true;
        } else if (r.name() == QLatin1String("row")) {
            const QString at = r.attributes().value(QLatin1String("r")).toString();
            bool ok = true;
            // The row number is optional in the file: a row without one follows the previous row,
            // so an unnumbered row after row 3 becomes row 4.
            row = at.isEmpty() ? row + 1 : at.toInt(&ok);
            if (!ok || row <= 0 || row > kMaxRows) return std::nullopt;
            // Set to one before the first column, so that a first cell without a reference lands
            // in column 0.
            column = -1;
        } else if (r.name() == QLatin1String("c")) {
            // Still 0 only when no row has been opened yet, which means the cell lies outside any
            // row.
            if (row == 0) return std::nullopt;
            const QString ref = r.attributes().value(QLatin1String("r")).toString();
            const QString type = r.attributes().value(QLatin1String("t")).toString();
            if (ref.isEmpty()) {
                // Counts on from the last cell, including one that had an explicit reference:
                // after C5, a cell without a reference is D5.
                ++column;
            } else {
                int refRow = 0;
                if (!parseCellRef(ref, column, refRow) || refRow != row) return std::nullopt;
            }
            QString value;
            bool haveValue = false;
            // The cell's children: <v>, or <is><t> for inline strings; <f> formulas are skipped.
            while (r.readNextStartElement()) {
                if (r.name() == QLatin1String("v")) {
                    value = r.readElementText();
                    haveValue = true;
                } else if (r.name() == QLatin1String("is")) {
                    QString text;
                    while (r.readNextStartElement()) {
                        if (r.name() == QLatin1String("t")) {
                            text += r.readElementText();
                        } else if (r.name() == QLatin1String("r")) {
                            while (r.readNextStartElement()) {
                                if (r.name() == QLatin1String("t"))
                                    text += r.readElementText();
                                else
                                    r.skipCurrentElement();
                            }
                        } else {
                            r.skipCurrentElement();
                        }
                    }
                    value = text;
                    haveValue = true;
                } else {
                    r.skipCurrentElement();
                }
            }
            // The child loops also end when the parser hits an error, so this keeps a half-read
            // value from being stored.
            if (r.hasError()) return std::nullopt;
            // A cell with formatting but no value is skipped here, yet column has already moved,
            // so the cells after it keep their positions.
            if (!haveValue || column >= kMaxColumns) continue;
            std::string text;
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int index = value.trimmed().toInt(&ok);
                // A missing string table arrives as an empty vector, so any shared string cell
                // then fails the read here.
                if (!ok || index < 0 || std::size_t(index) >= shared.size()) return std::nullopt;
                text = shared[std::size_t(index)];
            } else if (type == QLatin1String("b")) {
                text = value.trimmed() == QLatin1String("1") ? "TRUE" : "FALSE";
            } else {
                // Numbers, inline strings and formula results keep the text found in the file,
                // without conversion.
                text = value.toStdString();
            }
            cells[row][column] = text;
        }
    }
    if (r.hasError() || !sawSheetData) return std::nullopt;
    std::vector<std::vector<std::string>> rows;
    if (cells.empty()) return rows;
    // The map is sorted, so its last key is the highest row holding a value. With B3 as the only
    // value the result has three rows: two empty ones, then one with an empty string and the
    // value. Rows can differ in length, and trailing blank rows do not appear.
    rows.resize(std::size_t(cells.rbegin()->first));
    for (const auto& [rowNo, columns] : cells) {
        auto& out = rows[std::size_t(rowNo - 1)];
        out.resize(std::size_t(columns.rbegin()->first + 1));
        for (const auto& [col, text] : columns) out[std::size_t(col)] = text;
    }
    return rows;
}

}  // namespace

// Builds all parts first and writes the archive afterwards. Throws std::runtime_error when the
// archive cannot be created or completed.
std::string writeXlsx(const std::vector<XlsxRow>& rows, const std::string& sheetName) {
    std::vector<QString> shared;
    std::map<QString, int> sharedIndex;
    // Gives each distinct text one index in order of first use: "a", "b", "a" yields 0, 1, 0.
    // emplace leaves an existing entry alone, so the size passed in counts only for new text.
    auto indexOf = [&](const QString& text) {
        auto [it, added] = sharedIndex.emplace(text, int(shared.size()));
        if (added) shared.push_back(text);
        return it->second;
    };
    // Must run before the string table is built, because writing the cells is what fills shared.
    const QByteArray sheet = xml([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("worksheet"));
        w.writeDefaultNamespace(QString::fromLatin1(kMainNs));
        w.writeStartElement(QStringLiteral("sheetData"));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            w.writeStartElement(QStringLiteral("row"));
            w.writeAttribute(QStringLiteral("r"), QString::number(r + 1));
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                const QString ref = columnName(int(c)) + QString::number(r + 1);
                if (const auto* text = std::get_if<std::string>(&rows[r][c])) {
                    // Leaves before the element is opened, so the end call below stays balanced.
                    // The gap does no harm, as every written cell carries its own reference.
                    if (text->empty()) continue;
                    w.writeStartElement(QStringLiteral("c"));
                    w.writeAttribute(QStringLiteral("r"), ref);
                    w.writeAttribute(QStringLiteral("t"), QStringLiteral("s"));
                    w.writeTextElement(QStringLiteral("v"), QString::number(indexOf(QString::fromStdString(*text))));
                } else {
                    w.writeStartElement(QStringLiteral("c"));
                    w.writeAttribute(QStringLiteral("r"), ref);
                    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is written
                    // as 0.3.
                    w.writeTextElement(QStringLiteral("v"), QString::number(std::get<double>(rows[r][c]), 'g', 15));
                }
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndElement();
    });
    const QByteArray strings = xml([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("sst"));
        w.writeDefaultNamespace(QString::fromLatin1(kMainNs));
        w.writeAttribute(QStringLiteral("count"), QString::number(shared.size()));
        w.writeAttribute(QStringLiteral("uniqueCount"), QString::number(shared.size()));
        for (const QString& text : shared) {
            w.writeStartElement(QStringLiteral("si"));
            w.writeStartElement(QStringLiteral("t"));
            // Without this attribute a spreadsheet program may strip the leading or trailing white
            // space.
            if (text != text.trimmed()) w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            w.writeCharacters(text);
            w.writeEndElement();
            w.writeEndElement();
        }
        w.writeEndElement();
    });
    const QByteArray workbook = xml([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("workbook"));
        w.writeDefaultNamespace(QString::fromLatin1(kMainNs));
        w.writeNamespace(QString::fromLatin1(kRelNs), QStringLiteral("r"));
        w.writeStartElement(QStringLiteral("sheets"));
        w.writeStartElement(QStringLiteral("sheet"));
        w.writeAttribute(QStringLiteral("name"), QString::fromStdString(sheetName));
        w.writeAttribute(QStringLiteral("sheetId"), QStringLiteral("1"));
        // Comes out as r:id through the prefix declared above, and must equal the Id of the
        // worksheet entry in xl/_rels/workbook.xml.rels.
        w.writeAttribute(QString::fromLatin1(kRelNs), QStringLiteral("id"), QStringLiteral("rId1"));
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement();
    });
    // Each entry is Id, Type and Target. Targets are relative to the folder of the part that owns
    // the list, so worksheets/sheet1.xml listed for xl/workbook.xml means
    // xl/worksheets/sheet1.xml.
    auto relationships = [](const std::vector<std::array<const char*, 3>>& list) {
        return xml([&](QXmlStreamWriter& w) {
            w.writeStartElement(QStringLiteral("Relationships"));
            w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships"));
            for (const auto& [id, type, target] : list) {
                w.writeStartElement(QStringLiteral("Relationship"));
                w.writeAttribute(QStringLiteral("Id"), QString::fromLatin1(id));
                w.writeAttribute(QStringLiteral("Type"), QString::fromLatin1(type));
                w.writeAttribute(QStringLiteral("Target"), QString::fromLatin1(target));
                w.writeEndElement();
            }
            w.writeEndElement();
        });
    };
    const char* officeDoc = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
    const char* worksheetRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
    const char* stringsRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
    const QByteArray types = xml([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("Types"));
        w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
        auto item = [&](const char* element, const char* key, const char* keyValue, const char* type) {
            w.writeStartElement(QString::fromLatin1(element));
            w.writeAttribute(QString::fromLatin1(key), QString::fromLatin1(keyValue));
            w.writeAttribute(QStringLiteral("ContentType"), QString::fromLatin1(type));
            w.writeEndElement();
        };
        item("Default", "Extension", "rels", "application/vnd.openxmlformats-package.relationships+xml");
        item("Default", "Extension", "xml", "application/xml");
        // Overrides name parts by absolute path, so they have to change together with the entry
        // names passed to addFile below.
        item("Override", "PartName", "/xl/workbook.xml",
             "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
        item("Override", "PartName", "/xl/worksheets/sheet1.xml",
             "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
        item("Override", "PartName", "/xl/sharedStrings.xml",
             "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
        w.writeEndElement();
    });

    QByteArray out;
    QBuffer buffer(&out);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate)) throw std::runtime_error("cannot create the workbook");
    // Stops at the first entry that fails; the archive is still closed before the exception is
    // thrown.
    const bool ok = addFile(zip, QStringLiteral("[Content_Types].xml"), types) &&
                    addFile(zip, QStringLiteral("_rels/.rels"), relationships({{"rId1", officeDoc, "xl/workbook.xml"}})) &&
                    addFile(zip, QStringLiteral("xl/workbook.xml"), workbook) &&
                    addFile(zip, QStringLiteral("xl/_rels/workbook.xml.rels"),
                            relationships({{"rId1", worksheetRel, "worksheets/sheet1.xml"},
                                           {"rId2", stringsRel, "sharedStrings.xml"}})) &&
                    addFile(zip, QStringLiteral("xl/worksheets/sheet1.xml"), sheet) &&
                    addFile(zip, QStringLiteral("xl/sharedStrings.xml"), strings);
    // Closing writes the zip directory at the end of the buffer, so out is a complete archive only
    // after this.
    zip.close();
    if (!ok || zip.getZipError() != 0) throw std::runtime_error("cannot write the workbook");
    return out.toStdString();
}

// Reads just the part xl/worksheets/sheet1.xml, without consulting the workbook's sheet list. A
// sheet with no values gives an empty vector, which is different from the nullopt returned on
// failure.
std::optional<std::vector<std::vector<std::string>>> readXlsx(const std::string& bytes) {
    QByteArray data = QByteArray::fromStdString(bytes);
    QBuffer buffer(&data);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip)) return std::nullopt;
    std::vector<std::string> shared;
    // A workbook without any text cell may have no shared strings at all.
    if (zip.setCurrentFile(QStringLiteral("xl/sharedStrings.xml"))) {
        const auto content = readPart(zip, QStringLiteral("xl/sharedStrings.xml"));
        // A table that is present but unreadable is an error, unlike an absent one, because cells
        // may depend on it.
        if (!content) return std::nullopt;
        auto strings = readSharedStrings(*content);
        if (!strings) return std::nullopt;
        shared = std::move(*strings);
    }
    const auto sheet = readPart(zip, QStringLiteral("xl/worksheets/sheet1.xml"));
    zip.close();
    if (!sheet) return std::nullopt;
    return readSheet(*sheet, shared);
}

}  // namespace standin
