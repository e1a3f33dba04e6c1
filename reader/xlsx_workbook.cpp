/*
 * Fills an .xlsx file through libxlsxwriter, one row at a time. The constructor makes the
 * workbook, its shared formats and the first sheet; addRow sizes a row, writes its cells and moves
 * to a fresh sheet when the current one is full; close() sets the last filter and writes the file.
 * Failures throw nothing here: a reason is noted in problem_, which close() returns. addRow must
 * not follow close(), because sheet_ points into the workbook that closing frees.
 */
#include "xlsx_workbook.h"

#include <QDateTime>
#include <QTimeZone>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr qsizetype MaxCellLength = 32767; // what a cell of a workbook holds
constexpr double LineHeight = 15;          // points, the default row's
constexpr double MaxRowHeight = 409;       // points, the most a row may be

bool IsHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Whether an _xHHHH_ escape starts at `at`.
bool EscapeAt(const QString& text, qsizetype at)
{
    // The length test comes first, so the indexes up to at + 6 stay inside the text.
    if (at + 7 > text.size() || text[at] != u'_' || text[at + 1] != u'x' || text[at + 6] != u'_')
        return false;
    for (qsizetype i = at + 2; i < at + 6; ++i)
        if (!IsHex(text[i]))
            return false;
    return true;
}

// A surrogate is judged by its neighbour: a high one needs a low one after it, a low one a high
// one before it. Both halves of a proper pair therefore pass.
bool XmlCannotHold(const QString& text, qsizetype at)
{
    const QChar c = text[at];
    if (c == u'\uFFFE' || c == u'\uFFFF')
        return true;
    if (c.isHighSurrogate())
        return at + 1 >= text.size() || !text[at + 1].isLowSurrogate();
    if (c.isLowSurrogate())
        return at == 0 || !text[at - 1].isHighSurrogate();
    return false;
}

// How many lines a wrapped cell shows in a column `width` characters wide.
int LinesOf(const QString& text, double width)
{
    int lines = 0;
    // An empty line still takes one line of height. In a column 60 wide, a line of 130 characters
    // counts as 3; the floor of 1 on the width keeps the division away from zero.
    for (const QStringView line : QStringView(text).split(u'\n'))
        lines += std::max(1, int(std::ceil(double(line.size()) / std::max(width, 1.0))));
    return lines;
}

std::string Utf8(const QString& text)
{
    return CellXmlText(text).toStdString();
}

// The cell's text as written, at most MaxCellLength characters once
// escaped: cut where it must be, never inside a surrogate pair, with an
// ellipsis. `shortened` counts a cut.
std::string CellUtf8(const QString& value, int& shortened)
{
    QString escaped = CellXmlText(value);
    if (escaped.size() <= MaxCellLength)
        return escaped.toStdString();
    // Takes off what escaping added to the whole value, since the part kept can grow by no more
    // than that, and one more for the ellipsis. With 32,767 characters holding one literal
    // _x0041_, escaping adds 6, so 32,760 are kept; with the ellipsis and the escape they come to
    // at most 32,767.
    QString cut =
        value.first(std::max<qsizetype>(0, MaxCellLength - 1 - (escaped.size() - value.size())));
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    cut += u'\u2026';
    ++shortened;
    return CellXmlText(cut).toStdString();
}

} // namespace

QString CellXmlText(const QString& text)
{
    QString out;
    bool changed = false;
    // `start` is the first character not yet copied; unchanged stretches are copied whole when the
    // next escape is met.
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool literal = text[i] == u'_' && EscapeAt(text, i);
        if (!literal && !XmlCannotHold(text, i))
            continue;
        if (!changed)
            out.reserve(text.size() + 16);
        changed = true;
        out += QStringView(text).sliced(start, i - start);
        if (literal) {
            out += QStringLiteral("_x005F"); // the escape of the _ itself
            // The _ itself is still to be copied, after its escape. The scan goes on at the next
            // character, so the closing _ of one escape can open another: _x0041_x0042_ becomes
            // _x005F_x0041_x005F_x0042_.
            start = i;
        } else {
            out += QStringLiteral("_x") +
                   QString::number(text[i].unicode(), 16).toUpper().rightJustified(4, u'0') + u'_';
            start = i + 1;
        }
    }
    if (!changed)
        return text;
    out += QStringView(text).sliced(start);
    return out;
}

// Runs only for a workbook destroyed without close(): the file is still written, but the error is
// dropped.
void XlsxWorkbook::Closer::operator()(lxw_workbook* workbook) const
{
    workbook_close(workbook);
}

XlsxWorkbook::XlsxWorkbook(const std::string& path, std::vector<SheetColumn> columns,
                           unsigned sheetRows)
    : columns_(std::move(columns)), sheetRows_(std::clamp(sheetRows, 1U, MaxSheetRows))
{
    lxw_workbook_options options{};
    // In this mode a row is flushed once a later one is begun, so rows have to be written in
    // ascending order and cannot be revisited.
    options.constant_memory = LXW_TRUE; // rows go to a temporary file as they come
    workbook_.reset(workbook_new_opt(path.c_str(), &options));
    if (!workbook_) {
        problem_ = "cannot make the workbook";
        return;
    }
    header_ = workbook_add_format(workbook_.get());
    format_set_bold(header_);
    format_set_text_wrap(header_);
    format_set_align(header_, LXW_ALIGN_VERTICAL_TOP);
    text_ = workbook_add_format(workbook_.get());
    format_set_num_format(text_, "@"); // what is typed into it later stays text too
    format_set_align(text_, LXW_ALIGN_VERTICAL_TOP);
    wrap_ = workbook_add_format(workbook_.get());
    format_set_num_format(wrap_, "@");
    format_set_text_wrap(wrap_);
    format_set_align(wrap_, LXW_ALIGN_VERTICAL_TOP);
    date_ = workbook_add_format(workbook_.get());
    format_set_num_format(date_, "yyyy-mm-dd hh:mm:ss");
    format_set_align(date_, LXW_ALIGN_VERTICAL_TOP);
    format_set_align(date_, LXW_ALIGN_LEFT);
    addSheet();
}

namespace {

// A `wrapped` that is no column's index, such as -1, leaves every column plain text.
std::vector<SheetColumn> TextColumns(const QStringList& headers, int wrapped)
{
    std::vector<SheetColumn> columns;
    for (int i = 0; i < headers.size(); ++i)
        columns.push_back({headers.at(i), i == wrapped ? 60.0 : 18.0,
                           i == wrapped ? CellKind::Wrapped : CellKind::Text});
    return columns;
}

} // namespace

XlsxWorkbook::XlsxWorkbook(const std::string& path, const QStringList& headers, int wrapped)
    : XlsxWorkbook(path, TextColumns(headers, wrapped))
{
}

XlsxWorkbook::~XlsxWorkbook() = default;

// Needs the formats, so the constructor calls it last. On failure sheet_ is null, which turns
// later addRow calls into no-ops.
void XlsxWorkbook::addSheet()
{
    ++sheets_;
    const std::string name = sheets_ == 1 ? std::string("apps") : "apps " + std::to_string(sheets_);
    sheet_ = workbook_add_worksheet(workbook_.get(), name.c_str());
    row_ = 0;
    if (!sheet_) {
        problem_ = "cannot add a sheet";
        return;
    }
    worksheet_freeze_panes(sheet_, 1, 0);
    double headerLines = 1;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const SheetColumn& column = columns_.at(i);
        lxw_format* format = column.kind == CellKind::Wrapped ? wrap_
                             : column.kind == CellKind::Date  ? date_
                                                              : text_;
        worksheet_set_column(sheet_, lxw_col_t(i), lxw_col_t(i), column.width, format);
        // The widest need among the headers sets the height: 25 characters in a column 18 wide
        // take 2 lines, so 30 points.
        headerLines = std::max(headerLines, double(LinesOf(column.header, column.width)));
    }
    if (headerLines > 1)
        worksheet_set_row(sheet_, 0, std::min(MaxRowHeight, headerLines * LineHeight), nullptr);
    for (std::size_t i = 0; i < columns_.size(); ++i)
        worksheet_write_string(sheet_, 0, lxw_col_t(i), Utf8(columns_.at(i).header).c_str(),
                               header_);
}

// The filter's range ends at the last row, so it can be set only once the sheet has all its rows.
// Without columns, size() - 1 would wrap round.
void XlsxWorkbook::endSheet()
{
    if (sheet_ && !columns_.empty())
        worksheet_autofilter(sheet_, 0, 0, row_, lxw_col_t(columns_.size() - 1));
}

int XlsxWorkbook::addRow(const QStringList& cells)
{
    if (!sheet_)
        return 0;
    // The header is row 0, so row_ equals the number of rows under it. With sheetRows_ 2, the
    // third row finds row_ at 2 and becomes row 1 of "apps 2".
    if (row_ >= sheetRows_) {
        endSheet();
        addSheet();
        if (!sheet_)
            return 0;
    }
    ++row_;
    int lines = 1;
    for (int column = 0; column < cells.size() && std::size_t(column) < columns_.size(); ++column)
        if (columns_.at(std::size_t(column)).kind == CellKind::Wrapped)
            lines =
                std::max(lines, LinesOf(cells.at(column), columns_.at(std::size_t(column)).width));
    // Three lines give 45 points; from 28 lines on (420) the limit of 409 applies.
    if (lines > 1)
        worksheet_set_row(sheet_, row_, std::min(MaxRowHeight, lines * LineHeight), nullptr);

    int shortened = 0;
    for (int column = 0; column < cells.size(); ++column) {
        // Cells past the last column are still written, as plain text.
        const CellKind kind = std::size_t(column) < columns_.size()
                                  ? columns_.at(std::size_t(column)).kind
                                  : CellKind::Text;
        const QString& value = cells.at(column);
        lxw_error error = LXW_NO_ERROR;
        // A time at 12:30:00+02:00 is stored as 10:30:00. A value that does not parse gives an
        // invalid time and takes the text branch below.
        const QDateTime time = kind == CellKind::Date
                                   ? QDateTime::fromString(value, Qt::ISODate).toUTC()
                                   : QDateTime();
        if (time.isValid()) {
            const QDate day = time.date();
            const QTime clock = time.time();
            lxw_datetime cell{day.year(),   day.month(),    day.day(),
                              clock.hour(), clock.minute(), double(clock.second())};
            error = worksheet_write_datetime(sheet_, row_, lxw_col_t(column), &cell, date_);
        } else {
            error = worksheet_write_string(sheet_, row_, lxw_col_t(column),
                                           CellUtf8(value, shortened).c_str(),
                                           kind == CellKind::Wrapped ? wrap_ : text_);
        }
        // Keeps the earliest reason and goes on with the remaining cells.
        if (error != LXW_NO_ERROR && problem_.empty())
            problem_ = lxw_strerror(error);
    }
    return shortened;
}

QString XlsxWorkbook::lastRowName() const
{
    // row_ counts from 0 and a spreadsheet from 1: the first row under the header is "row 2".
    const QString row = QStringLiteral("row %1").arg(row_ + 1);
    return sheets_ <= 1 ? row : row + QStringLiteral(" of apps %1").arg(sheets_);
}

std::string XlsxWorkbook::close()
{
    // Also the way out of a second call, which writes nothing and gives the same answer.
    if (!workbook_)
        return problem_;
    endSheet();
    // release() gives up ownership first, so that Closer does not close the workbook again.
    const lxw_error error = workbook_close(workbook_.release());
    if (error != LXW_NO_ERROR && problem_.empty())
        problem_ = lxw_strerror(error);
    return problem_;
}
