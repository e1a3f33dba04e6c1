#include "memo_lines.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

QStringList DisplayedLines(const QPlainTextEdit& memo)
{
    QStringList lines;
    const QTextDocument* document = memo.document();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const bool finalEmpty = !block.next().isValid() && block.text().isEmpty();
        if (finalEmpty)
            break;
        layout->blockBoundingRect(block); // lays the block out if it is not yet
        const QTextLayout* textLayout = block.layout();
        const QString text = block.text();
        if (textLayout->lineCount() == 0) {
            lines << text;
            continue;
        }
        for (int i = 0; i < textLayout->lineCount(); ++i) {
            const QTextLine line = textLayout->lineAt(i);
            // A soft break (Shift+Enter) ends its line; the separator is not text.
            lines << text.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
        }
    }
    return lines;
}
