#include "ShapedTextLayout.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

ShapedTextLayout::ShapedTextLayout(QTextDocument *document) : QPlainTextDocumentLayout(document) {}

void ShapedTextLayout::install(QPlainTextEdit &view)
{
    auto *document = new QTextDocument(&view);
    document->setDefaultFont(view.font());
    document->setDocumentLayout(new ShapedTextLayout(document));
    view.setDocument(document);
}

void ShapedTextLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    // The paragraphs changed are the ones laid out next; a new paragraph's layout is new.
    const QTextBlock last = document()->findBlock(from + charsAdded);
    for (QTextBlock block = document()->findBlock(from); block.isValid(); block = block.next()) {
        block.layout()->setCacheEnabled(true);
        if (block == last)
            break;
    }
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
}
