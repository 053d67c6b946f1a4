#pragma once

// What the tests of the RTF reader share: a RichEdit-like document around a body, the document read
// from it, and where in that document a marker's format, paragraph and written list label are.

#include "database/rtf/CRtfReader.h"

#include <QByteArray>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <memory>

namespace RtfReaderTest {

// A RichEdit-like header with the fonts and colours the test cases refer to.
inline QByteArray Rtf(const QByteArray& baBody)
{
    return QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                      "{\\f1\\fmodern\\fcharset0 Courier New;}{\\f2\\fnil\\fcharset2 Symbol;}"
                      "{\\f3\\fswiss\\fcharset204 Arial Cyr;}{\\f4\\fnil\\fcharset238 Arial CE;}"
                      "{\\f5\\fnil\\fcharset2 Wingdings;}}\r\n"
                      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red255\\green255\\blue0;}\r\n"
                      "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1\\pard\\f0\\fs20 ")
        + baBody + "}";
}

inline std::unique_ptr<QTextDocument> Load(const QByteArray& baRtf)
{
    auto pDocument = std::make_unique<QTextDocument>();
    CRtfReader::Read(baRtf, pDocument.get());
    return pDocument;
}

// The format of the first character of the first occurrence of strMarker.
inline QTextCharFormat FormatOf(const QTextDocument& document, const QString& strMarker)
{
    QTextCursor cursor = document.find(strMarker, 0, QTextDocument::FindCaseSensitively);
    if (cursor.isNull())
        return {};
    cursor.setPosition(cursor.selectionStart() + 1);
    return cursor.charFormat();
}

inline QTextBlock BlockOf(const QTextDocument& document, const QString& strMarker)
{
    const QTextCursor cursor = document.find(strMarker, 0, QTextDocument::FindCaseSensitively);
    return cursor.isNull() ? QTextBlock() : cursor.block();
}

// A document with one Word list (\ls1) of a single level, as Word writes it into the list table.
inline QByteArray WordList(const QByteArray& baLevel, const QByteArray& baBody)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f2\\fcharset2 Symbol;}{\\f5\\fcharset2 Wingdings;}}"
           "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel"
        + baLevel + "}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}" + baBody
        + "}";
}

// The text the reader wrote into a block as its list label, tab included; empty when it wrote none.
inline QString WrittenLabel(const QTextBlock& block)
{
    QString strLabel;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().hasProperty(CRtfReader::ListLabelProperty))
            strLabel += it.fragment().text();
    }
    return strLabel;
}

} // namespace RtfReaderTest
