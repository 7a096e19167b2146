#pragma once

#include <QPlainTextDocumentLayout>

class QPlainTextEdit;

// The plain-text layout, keeping each paragraph's shaped glyphs once it is laid out. Qt's own
// drops them at the end of every layout and shapes the text again to place the cursor and
// again to paint it, which is most of what showing a note's text costs; the glyphs kept are
// the ones painting would keep anyway.
class ShapedTextLayout : public QPlainTextDocumentLayout
{
    Q_OBJECT
public:
    explicit ShapedTextLayout(QTextDocument *document);

    // Gives the view a fresh document laid out by this layout, in the view's font.
    static void install(QPlainTextEdit &view);

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;
};
