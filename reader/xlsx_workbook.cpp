#include "xlsx_workbook.h"

#include <xlsxwriter.h>

namespace {

constexpr qsizetype MaxCellLength = 32767; // what a cell of a workbook holds

double WidthOf(const QString& header)
{
    if (header == u"free_text")
        return 60;
    if (header == u"path" || header == u"source" || header == u"repeats")
        return 36;
    if (header == u"email" || header == u"address" || header == u"from" || header == u"subject" ||
        header == u"message_id")
        return 30;
    if (header == u"date")
        return 26;
    return 18;
}

} // namespace

void XlsxWorkbook::Closer::operator()(lxw_workbook* workbook) const
{
    workbook_close(workbook);
}

XlsxWorkbook::XlsxWorkbook(const std::string& path, const QStringList& headers, int wrapped)
    : wrapped_(wrapped)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go to a temporary file as they come
    workbook_.reset(workbook_new_opt(path.c_str(), &options));
    if (!workbook_) {
        problem_ = "cannot make the workbook";
        return;
    }
    sheet_ = workbook_add_worksheet(workbook_.get(), "Applications");
    lxw_format* header = workbook_add_format(workbook_.get());
    format_set_bold(header);
    text_ = workbook_add_format(workbook_.get());
    format_set_num_format(text_, "@"); // what is typed into it later stays text too
    format_set_align(text_, LXW_ALIGN_VERTICAL_TOP);
    wrap_ = workbook_add_format(workbook_.get());
    format_set_num_format(wrap_, "@");
    format_set_text_wrap(wrap_);
    format_set_align(wrap_, LXW_ALIGN_VERTICAL_TOP);

    worksheet_freeze_panes(sheet_, 1, 0);
    for (int column = 0; column < headers.size(); ++column)
        worksheet_set_column(sheet_, lxw_col_t(column), lxw_col_t(column),
                             WidthOf(headers.at(column)), column == wrapped ? wrap_ : text_);
    for (int column = 0; column < headers.size(); ++column)
        worksheet_write_string(sheet_, 0, lxw_col_t(column),
                               headers.at(column).toStdString().c_str(), header);
}

XlsxWorkbook::~XlsxWorkbook() = default;

int XlsxWorkbook::addRow(const QStringList& cells)
{
    if (!sheet_)
        return 0;
    int shortened = 0;
    for (int column = 0; column < cells.size(); ++column) {
        QString value = cells.at(column);
        if (value.size() > MaxCellLength) {
            value.truncate(MaxCellLength - 1);
            if (value.back().isHighSurrogate())
                value.chop(1);
            value += u'\u2026';
            ++shortened;
        }
        const lxw_error error =
            worksheet_write_string(sheet_, row_, lxw_col_t(column), value.toStdString().c_str(),
                                   column == wrapped_ ? wrap_ : text_);
        if (error != LXW_NO_ERROR && problem_.empty())
            problem_ = lxw_strerror(error);
    }
    ++row_;
    return shortened;
}

std::string XlsxWorkbook::close()
{
    if (!workbook_)
        return problem_;
    const lxw_error error = workbook_close(workbook_.release());
    if (error != LXW_NO_ERROR && problem_.empty())
        problem_ = lxw_strerror(error);
    return problem_;
}
