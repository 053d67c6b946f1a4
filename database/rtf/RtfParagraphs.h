#pragma once

#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <vector>

// A card of plain paragraphs as a QTextDocument would hold it, for writers that need no document: each
// paragraph with its block format, the format of its paragraph mark (the block's character format) and
// its runs of text, neighbouring runs always of different formats.
struct SRtfRun
{
    QString strText;
    QTextCharFormat fmt;
};

struct SRtfParagraph
{
    QTextBlockFormat blockFmt;
    QTextCharFormat charFmt;
    std::vector<SRtfRun> vecRuns;
};
