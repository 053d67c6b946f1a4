/*
 * Generates RichEdit-style RTF of a requested size for the RTF benchmarks. Document seeds its own
 * generator with the same constant on every call and appends whole paragraphs until the byte count
 * reaches the target. A smaller target therefore yields a prefix of a larger one's body, and a
 * target of 0 gives only the header and the closing brace.
 */
#pragma once

// Card texts of any size for the benchmarks; the same size always gives the same text.

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringBuilder>

#include <iterator>

namespace RichEditSample {

// The words are already in RTF form, with \' hex escapes, so they are appended without further
// escaping.
inline const char* const s_apszWords[] = {
    "Projekt",    "Besprechung",    "Termin",     "M\\'fcller",   "K\\'f6ln", "Angebot",       "Rechnung",
    "pr\\'fcfen", "best\\'e4tigen", "Stra\\'dfe", "\\'c4nderung", "\\'fcber", "Ergebnis",      "Kunde",
    "Lieferung",  "Zeitplan",       "und",        "der",          "die",      "das",           "mit",
    "f\\'fcr",    "nach",           "vor",        "Woche",        "Montag",   "Gr\\'f6\\'dfe", "Kosten",
    "Euro",       "Vertrag",        "Anlage",     "Notiz",        "wichtig",  "morgen",        "heute",
    "bitte",      "R\\'fcckruf",    "Unterlagen", "Abstimmung",   "Freigabe"};

// Text the way RichEdit writes it: one paragraph per line, formatting switched inline, umlauts as
// \'xx, a few \u characters, RichEdit's \pn lists, simple tables and hyperlink fields.
inline QByteArray Document(qsizetype nTargetBytes)
{
    QRandomGenerator random(4711);
    // Each call draws a uniform index into s_apszWords.
    auto word = [&]() -> QByteArray {
        return QByteArray(s_apszWords[random.bounded(int(std::size(s_apszWords)))]);
    };
    auto sentence = [&](int nWords) -> QByteArray {
        QByteArray ba;
        for (int i = 0; i < nWords; ++i) {
            if (i)
                ba += ' ';
            const int nStyle = random.bounded(40);
            if (nStyle == 0)
                ba += "\\b " + word() + "\\b0";
            else if (nStyle == 1)
                ba += "\\i " + word() + "\\i0";
            else if (nStyle == 2)
                ba += "\\ul " + word() + "\\ulnone";
            else if (nStyle == 3)
                ba += "\\cf1 " + word() + "\\cf0";
            else if (nStyle == 4)
                ba += "20 \\u8364?";
            else
                ba += word();
        }
        return ba + '.';
    };

    QByteArray ba("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                  "{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\froman\\fcharset0 Times New Roman;}}\r\n"
                  "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
                  "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n\\pard\\f0\\fs20 ");
    int nParagraph = 0;
    // The size is checked before each paragraph, so the result overshoots the target by up to one
    // paragraph block, such as a whole table.
    while (ba.size() < nTargetBytes) {
        ++nParagraph;
        // Paragraphs cycle in 25: number 1 is a heading, 7 a three-item bullet list, 13 a 3x3
        // table, 19 a hyperlink field, and the rest plain sentences. For example, paragraph 26 is
        // a heading again.
        if (nParagraph % 25 == 1) {
            ba += "\\b\\fs28 " + word() + ' ' + word() + "\\b0\\fs20\\par\r\n";
        } else if (nParagraph % 25 == 7) {
            for (int i = 0; i < 3; ++i) {
                // Only the first item carries the \pn list definition and the indents; later items
                // repeat just the bullet text, and the \pard after the loop ends the list.
                ba += i == 0 ? "\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}"
                               "\\fi-360\\li720 "
                             : "{\\pntext\\f1\\'b7\\tab}";
                ba += sentence(6) + "\\par\r\n";
            }
            ba += "\\pard ";
        } else if (nParagraph % 25 == 13) {
            for (int nRow = 0; nRow < 3; ++nRow) {
                // Each row redefines its three cell boundaries; \intbl marks the paragraph as
                // table content.
                ba += "\\trowd\\trgaph108\\trleft-108\\cellx2000\\cellx5000\\cellx8000\\pard\\intbl ";
                for (int nCell = 0; nCell < 3; ++nCell)
                    ba += word() + ' ' + word() + "\\cell ";
                ba += "\\row\r\n";
            }
            ba += "\\pard ";
        } else if (nParagraph % 25 == 19) {
            // The paragraph number in the address makes every link distinct.
            ba += "Siehe {\\field{\\*\\fldinst{HYPERLINK \"http://www.example.com/" + QByteArray::number(nParagraph)
                + "\"}}{\\fldrslt{\\ul\\cf2 " + word() + "}}}\\cf0\\ulnone  " + sentence(8) + "\\par\r\n";
        } else {
            ba += sentence(10 + random.bounded(30));
            // A line break inside every fifth paragraph. Since 1, 7, 13 and 19 are never multiples
            // of 5, only plain paragraphs get one.
            if (nParagraph % 5 == 0)
                ba += "\\line " + sentence(5);
            ba += "\\par\r\n";
        }
    }
    ba += "}\r\n";
    return ba;
}

} // namespace RichEditSample
