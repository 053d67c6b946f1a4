/*
 * Builds the databases the export tests read, as CCardDbBuilder values that each caller writes to
 * a file of its own. Database() declares entries with a folder, a position, a title, a type and a
 * time. It then gives RTF text to some cards, sets a BaseDir property and adds attachments to C1,
 * C9 and F1. FormattedRtf() embeds the PNG that PictureHex() draws, so the picture is produced at
 * run time. At() makes every time a fixed UTC value, so the exported dates do not depend on the
 * machine's time zone.
 */
#pragma once

// The database every export test reads: each kind of formatting the card view shows, lists, a table,
// a picture, internal links, attachments of every kind, titles that clash or make no file name, an
// entry of unknown type, a card without text, an orphan and a circle of folders.

#include "tests/support/CCardDbBuilder.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QTimeZone>

namespace ExportFixture {

using namespace Qt::StringLiterals;

// Draws a 3 by 2 picture and returns it as PNG in hexadecimal, which is the form a picture's data
// takes inside an RTF group.
inline QByteArray PictureHex()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 40));
    // One pixel in another colour, so a picture that is read back turned or shifted no longer
    // equals the expected one.
    image.setPixelColor(0, 0, QColor(10, 120, 250));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toHex();
}

inline QByteArray FormattedRtf()
{
    // The picture group declares 3 by 2 pixels, matching PictureHex(). Font f2 is the one the
    // bullet list's marker uses. The last paragraph holds characters that mean something in HTML
    // and Markdown, so they must come out as text.
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}"
           "{\\f2\\fnil\\fcharset2 Symbol;}}"
           "{\\colortbl ;\\red200\\green0\\blue0;\\red0\\green0\\blue200;}\n"
           "\\pard\\qc\\b\\fs32 \\'dcberschrift\\b0\\fs20\\par\n"
           "\\pard Text mit \\b fett\\b0 , \\i kursiv\\i0 , \\ul unterstrichen\\ulnone , \\strike durch\\strike0 , "
           "\\cf1 rot\\cf0 , {\\f1 Courier} und \\fs28 gro\\'df\\fs20 .\\par\n"
           "\\pard\\li720 Einger\\'fcckt\\par\n"
           "\\pard\\qr Rechts\\par\n"
           "\\pard{\\pntext\\f2\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'b7}}\\fi-360\\li720 Punkt "
           "eins\\par\n"
           "{\\pntext\\f2\\'b7\\tab}Punkt zwei\\par\n"
           "\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent0{\\pntxta.}}\\fi-360\\li720 Erstens\\par\n"
           "Zweitens\\par\n"
           "\\pard\\trowd\\cellx2000\\cellx4000 A1\\cell B1\\cell\\row\n"
           "\\trowd\\cellx2000\\cellx4000 A2\\cell B2\\cell\\row\n"
           "\\pard Bild: {\\pict\\pngblip\\picw3\\pich2\\picwgoal600\\pichgoal400 "
        + PictureHex()
        + "}\\par\n"
          "Zeichen: <script>alert(1)</script> *kein* _Markdown_ [x](y) # 1. - | & \\\\ Ende\\par\n"
          "}";
}

// Minutes and seconds are fixed, so two entries differ only in the day and hour given here.
inline QDateTime At(int nDay, int nHour)
{
    return QDateTime(QDate(2024, 3, nDay), QTime(nHour, 15, 30), QTimeZone::utc());
}

inline CCardDbBuilder Database()
{
    CCardDbBuilder db;
    // The hour comes from the day: day 3 gives 12:15:30, and day 12 gives 9 + 2 = 11:15:30. Every
    // entry has the same author.
    auto entry = [&db](const QString& strId, const QVariant& folder, int nPosition, const QString& strTitle,
                       const QString& strType, int nDay) {
        db.Entry({strId, folder, nPosition, strTitle, strType, At(nDay, 9 + nDay % 10), u"anna"_s});
    };
    // A null folder makes R the root of the tree.
    entry(u"R"_s, {}, 0, u"Notizen"_s, u"F"_s, 1);
    entry(u"F1"_s, u"R"_s, 1, u"Projekte"_s, u"F"_s, 2);
    entry(u"C1"_s, u"F1"_s, 1, u"Formatierung"_s, u"C"_s, 3);
    // C2, C3 and C4 have titles that differ only in case or not at all; exported from F1 they
    // become Doppelt.md, doppelt (2).md and Doppelt (3).md.
    entry(u"C2"_s, u"F1"_s, 2, u"Doppelt"_s, u"C"_s, 4);
    entry(u"C3"_s, u"F1"_s, 3, u"doppelt"_s, u"C"_s, 5);
    entry(u"C4"_s, u"F1"_s, 4, u"Doppelt"_s, u"C"_s, 6);
    // The titles from here on give no usable file name as they stand: empty, "..", one with a
    // slash, and 255 non-ASCII characters, which take more than 255 bytes in UTF-8.
    entry(u"C5"_s, u"R"_s, 2, QString(), u"C"_s, 7);
    entry(u"C6"_s, u"R"_s, 3, u".."_s, u"C"_s, 8);
    entry(u"C7"_s, u"R"_s, 4, u"a/b"_s, u"C"_s, 9);
    entry(u"C8"_s, u"R"_s, 5, QString(255, QChar(0xE4)), u"C"_s, 10);
    // A title that would be markup if it reached HTML unescaped.
    entry(u"C9"_s, u"R"_s, 6, u"<b>"_s, u"C"_s, 11);
    // Type X is neither folder nor card, and is counted as another kind of entry.
    entry(u"U1"_s, u"R"_s, 7, u"Unbekannt"_s, u"X"_s, 12);
    // C10 is left out of the loop below, so it is the one card without text.
    entry(u"C10"_s, u"R"_s, 8, u"Ohne Text"_s, u"C"_s, 13);
    // The title equals the name of the folder's index page.
    entry(u"C11"_s, u"R"_s, 9, u"index"_s, u"C"_s, 14);
    entry(u"C12"_s, u"R"_s, 10, u"<script>alert(1)</script>"_s, u"C"_s, 15);
    // A circle of two folders that hangs from nothing, and a card whose folder is missing.
    entry(u"Y1"_s, u"Y2"_s, 1, u"Kreis A"_s, u"F"_s, 16);
    // Y1 and Y2 name each other as folder, so neither leads up to R.
    entry(u"Y2"_s, u"Y1"_s, 1, u"Kreis B"_s, u"F"_s, 17);
    // The folder id names no entry.
    entry(u"O1"_s, u"fehlt"_s, 1, u"Waise"_s, u"C"_s, 18);

    db.CardText(u"C1"_s, FormattedRtf());
    // The short texts differ by id, so each page's content shows which card it came from.
    for (const QString& strId :
         {u"C2"_s, u"C3"_s, u"C4"_s, u"C5"_s, u"C6"_s, u"C7"_s, u"C8"_s, u"C9"_s, u"C11"_s, u"C12"_s, u"O1"_s})
        db.CardText(strId, QByteArray(QByteArray("{\\rtf1\\ansi Karte ") + strId.toLatin1() + "\\par}"));
    db.Property(u"BaseDir"_s, u"/srv/zettra"_s);
    // All attachments share one time and one author; only the target differs.
    auto attachment = [&db](const QString& strId, const QString& strEntry, int nPosition, const QString& strPath) {
        db.Attachment({strId, strEntry, nPosition, strPath, At(20, 12), u"ben"_s});
    };
    // An internal link to C2; its page is named Doppelt.md.
    attachment(u"A1"_s, u"C1"_s, 1, u"zettra:C2"_s);
    // A Windows path under the prefix the tests map with CPathMap.
    attachment(u"A2"_s, u"C1"_s, 2, u"D:\\Zettra\\Bericht 2024.pdf"_s);
    // Query characters that need escaping in a link.
    attachment(u"A3"_s, u"C1"_s, 3, u"https://example.org/suche?q=a&b=<c>"_s);
    attachment(u"A4"_s, u"C1"_s, 4, u"Anlagen\\plan.txt"_s);
    // A script scheme that the HTML export must not turn into a link.
    attachment(u"A5"_s, u"C1"_s, 5, u"javascript:alert(1)"_s);
    // An internal link whose target id does not exist.
    attachment(u"A6"_s, u"C1"_s, 6, u"zettra:fehlt"_s);
    attachment(u"A7"_s, u"C9"_s, 1, u"zettra:F1"_s);
    // An attachment on a folder rather than on a card.
    attachment(u"A8"_s, u"F1"_s, 1, u"zettra:C1"_s);
    return db;
}

// A root folder with one card, "Notiz": its page is Notiz.md or Notiz.html beside the index.
inline CCardDbBuilder OneNote()
{
    CCardDbBuilder db;
    db.Folder(u"R"_s, {}, u"Notizen"_s)
        .Card(u"C1"_s, u"R"_s, u"Notiz"_s, 1)
        .CardText(u"C1"_s, QByteArray("{\\rtf1\\ansi Text der Notiz\\par}"));
    return db;
}

} // namespace ExportFixture
