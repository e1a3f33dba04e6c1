#pragma once

#include <QStringList>

#include <memory>
#include <string>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// A workbook of one sheet for the group: a frozen header row, columns as
// wide as their content usually is, free text wrapped; every cell written as
// text, so that nothing an applicant typed becomes a formula, a number, a
// date or a link.
class XlsxWorkbook {
public:
    // `headers` names the columns; `wrapped` is the one whose text wraps.
    XlsxWorkbook(const std::string& path, const QStringList& headers, int wrapped);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // Adds a row; returns how many of its cells had to be shortened to the
    // 32,767 characters a cell holds.
    int addRow(const QStringList& cells);

    // Writes the file; empty when it was written, else why not.
    std::string close();

private:
    struct Closer {
        void operator()(lxw_workbook* workbook) const;
    };
    std::unique_ptr<lxw_workbook, Closer> workbook_;
    lxw_worksheet* sheet_ = nullptr; // owned by the workbook
    lxw_format* text_ = nullptr;
    lxw_format* wrap_ = nullptr;
    int wrapped_;
    unsigned row_ = 1;
    std::string problem_;
};
