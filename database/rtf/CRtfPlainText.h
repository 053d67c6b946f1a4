#pragma once

#include <QString>
#include <QStringView>

class QTextDocument;
class QTextTable;

// The text of a card as the command line prints it, gathered line by line into one string: paragraphs
// separated by LF, table cells by TAB and rows by LF, line breaks as LF; list labels, pictures and soft
// hyphens print nothing.
//
// Lines are appended to the string as they come, so that a text of millions of short paragraphs costs
// no more than its characters.
class CRtfPlainText
{
public:
    explicit CRtfPlainText(QString& strOut)
        : m_strOut(strOut)
    { }

    // A whole document, or one table of it.
    void AddDocument(const QTextDocument& document);
    void AddTable(const QTextTable& table);

    // Text of the paragraph being read, one piece as the document builder would insert it: the characters
    // that make a new block in a QTextDocument end a line here too.
    void AddText(QStringView text);
    // The line breaks that inserting this text into a document would make, without its characters
    // (written list labels, which print nothing but may break the line all the same).
    void AddBreaksOf(QStringView text);
    void EndParagraph();

private:
    void StartLine();
    void AppendClean(QStringView text);

    QString& m_strOut;
    bool m_bFirstLine = true;
    bool m_bLineOpen = false;
};
