#pragma once

#include <QString>
#include <QStringView>

// Finds the web address, mail address or file link around a double-clicked word of a card's text.
// Links are plain words: only space, tab, CR and LF end them, so brackets and punctuation that touch
// a link belong to it. The target leaves out such punctuation at the end only when it is no valid
// address with it ("www.example.com)." opens www.example.com).
class CCardLink
{
public:
    // Characters read of a display line, and the room for the link text and for the target, each with
    // its terminating null: what does not fit is not opened.
    static constexpr int BufferSize = 1024;

    enum class EAction {
        None, // not a link: the control's own word selection stays
        Select, // a mail address whose target would be too long: select it, open nothing
        Open, // select the link and open the target
    };

    struct CResult
    {
        EAction action = EAction::None;
        // The link in the display line: [nStart, nEnd).
        int nStart = 0;
        int nEnd = 0;
        QString strTarget;
    };

    // line is the whole display line that holds the selection; nSelStart and nSelEnd are the selection
    // the control made on the double-click, counted from the line's first character.
    static CResult Find(QStringView line, int nSelStart, int nSelEnd);

    static bool IsWhitespace(QChar ch) { return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n'; }
    // Whether the text begins with one of the link prefixes, ignoring the case of ASCII letters only.
    static bool HasLinkPrefix(QStringView text);
};
