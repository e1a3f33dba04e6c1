#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// How a column's cells are written.
enum class CellKind {
    Text,    // text as it is
    Wrapped, // text that wraps; the row grows to its lines
    Date,    // an RFC 3339 time, written as a date cell in UTC (text when it is not one)
};

struct SheetColumn {
    QString header;
    double width; // in characters
    CellKind kind;
};

// A workbook for the group: on each sheet a header row, frozen and with a
// filter, columns as wide as their content usually is; every text cell
// written as text, so that nothing an applicant typed becomes a formula, a
// number, a date or a link, and held exactly (see CellXmlText). A sheet
// that is full goes on in another ("apps 2", ...) with the same header.
class XlsxWorkbook {
public:
    // The rows under the header a sheet holds.
    static constexpr unsigned MaxSheetRows = 1048575;

    XlsxWorkbook(const std::string& path, std::vector<SheetColumn> columns,
                 unsigned sheetRows = MaxSheetRows);
    // Text columns, of which `wrapped` wraps.
    XlsxWorkbook(const std::string& path, const QStringList& headers, int wrapped);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // Adds a row; returns how many of its cells had to be shortened to the
    // 32,767 characters a cell holds.
    int addRow(const QStringList& cells);

    // Where the last row added is, as a person finds it: "row 7", or
    // "row 7 of apps 2" past the first sheet.
    QString lastRowName() const;

    // Writes the file; empty when it was written, else why not.
    std::string close();

private:
    void addSheet();
    void endSheet();

    struct Closer {
        void operator()(lxw_workbook* workbook) const;
    };
    std::unique_ptr<lxw_workbook, Closer> workbook_;
    std::vector<SheetColumn> columns_;
    unsigned sheetRows_;
    lxw_worksheet* sheet_ = nullptr; // owned by the workbook
    lxw_format* header_ = nullptr;
    lxw_format* text_ = nullptr;
    lxw_format* wrap_ = nullptr;
    lxw_format* date_ = nullptr;
    int sheets_ = 0;
    unsigned row_ = 0; // the last row written on this sheet, from 0 for the header
    std::string problem_;
};

// Text as a cell's XML can hold it: U+FFFE, U+FFFF and lone surrogates,
// which XML cannot hold, as _xHHHH_; a literal _xHHHH_ in the text escaped
// as _x005F_xHHHH_, so that a spreadsheet shows it as typed.
QString CellXmlText(const QString& text);
