// zettra-benchgen OUT.zdb [--scale F] [--password P] [--key K]
//
// Writes a large card database in the layout of the sample database: at scale 1, 100,000 entries
// (10,000 folders, 90,000 cards), 90,000 cards with RTF and plain text (some RTF beyond one page, so
// long-value chains occur), 50,000 attachments, about 300 MB. The content comes from a fixed seed, so
// every run writes the same file.

#include "tools/jetwriter/CJetWriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Vocabulary for titles, folder names and card text; several words hold non-ASCII letters, so Card
// has to escape them in the RTF.
const QStringList s_words = {
    u"Angebot"_s, u"Besprechung"_s, u"Kunde"_s,    u"Lieferung"_s, u"Müller"_s,  u"Größe"_s,      u"Übersicht"_s,
    u"Projekt"_s, u"Termin"_s,      u"Rechnung"_s, u"Straße"_s,    u"Käse"_s,    u"Südtirol"_s,   u"Planung"_s,
    u"Vertrag"_s, u"Notiz"_s,       u"Anlage"_s,   u"Schulung"_s,  u"Prüfung"_s, u"Bestellung"_s, u"Zettel"_s,
};
// Names drawn at random for the ChangedBy columns.
const QStringList s_users = {u"aschaefer"_s, u"jweiss"_s, u"mkeller"_s, u"tbauer"_s};

// Builds a column definition; nSize stays 0 for the types given no length here, such as Long,
// DateTime, OLE and Memo.
CJetColumnDef Column(const QString& strName, EJetType type, int nSize = 0)
{
    CJetColumnDef column;
    column.strName = strName;
    column.type = type;
    column.nSize = nSize;
    return column;
}

// Draws all random content from one QRandomGenerator, so the order in which main calls these
// methods fixes the whole file: adding, removing or moving a call changes every value drawn after
// it.
class CGenerator
{
public:
    explicit CGenerator(quint32 nSeed)
        : m_random(nSeed)
    { }

    // Forms a braced GUID-style string from four random 32-bit words: 8, 4, 4, 4 and 12 hex
    // digits, 38 characters plus the terminator, which fits text[40].
    QString Uid()
    {
        quint32 parts[4];
        for (quint32& n : parts)
            n = m_random.generate();
        char text[40];
        std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%04X%08X}", parts[0], parts[1] >> 16, parts[1] & 0xFFFF,
                      parts[2] >> 16, parts[2] & 0xFFFF, parts[3]);
        return QString::fromLatin1(text);
    }

    // Joins nCount random vocabulary words with single spaces; a count of 0 gives an empty string.
    QString Words(int nCount)
    {
        QString str;
        for (int i = 0; i < nCount; ++i) {
            if (i)
                str += u' ';
            str += s_words[m_random.bounded(int(s_words.size()))];
        }
        return str;
    }

    QString User() { return s_users[m_random.bounded(int(s_users.size()))]; }
    // A time up to three years (94,608,000 seconds, well within int range) after the fixed base in
    // m_base.
    QDateTime Changed() { return m_base.addSecs(m_random.bounded(3 * 365 * 86400)); }
    // Uniform in [nLow, nHigh): the upper bound is never returned, so Bounded(0, n) is always a
    // valid index into n items.
    int Bounded(int nLow, int nHigh) { return m_random.bounded(nLow, nHigh); }

    // A card as RTF and as the plain text the program keeps beside it.
    void Card(QByteArray* pRtf, QString* pPlain)
    {
        // Most cards are short; a few are long enough to need several LVAL pages.
        const int nParagraphs = m_random.bounded(100) < 5 ? Bounded(40, 90) : Bounded(2, 8);
        QString strPlain;
        QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                         "{\\colortbl;\\red0\\green0\\blue255;}\\viewkind4\\uc1\\pard\\f0\\fs20 ";
        for (int p = 0; p < nParagraphs; ++p) {
            // Six to 25 words plus a full stop; the same string feeds both forms, so the plain
            // text and the RTF carry the same words.
            const QString strParagraph = Words(Bounded(6, 26)) + u'.';
            // Plain-text paragraphs are separated by CRLF, with none after the last one.
            if (p)
                strPlain += u"\r\n"_s;
            strPlain += strParagraph;
            // Paragraphs 1, 4, 7 and so on are bold; the matching \b0 below switches bold off
            // again before \par.
            if (p % 3 == 1)
                rtf += "\\b ";
            for (QChar ch : strParagraph) {
                // ASCII characters go in unchanged; any other character becomes a \' escape
                // followed by its code in hex.
                if (ch.unicode() < 0x80)
                    rtf += char(ch.unicode());
                else
                    rtf += "\\'" + QByteArray::number(ch.unicode(), 16);
            }
            if (p % 3 == 1)
                rtf += "\\b0";
            rtf += "\\par\r\n";
        }
        rtf += "}";
        *pRtf = rtf;
        *pPlain = strPlain;
    }

private:
    QRandomGenerator m_random;
    QDateTime m_base = QDateTime(QDate(2005, 1, 1), QTime(8, 0), Qt::UTC);
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    double dScale = 1.0;
    CJetWriterOptions options;
    QString strOut;
    // Options take the next argument as their value; a second file name, an unknown option or an
    // option with no value after it clears strOut and ends the loop, which leads to the usage
    // message.
    for (qsizetype i = 0; i < args.size(); ++i) {
        // The --key value is parsed with base 0, so decimal, 0x-prefixed hex and 0-prefixed octal
        // are all accepted.
        if (args[i] == u"--scale"_s && i + 1 < args.size())
            dScale = args[++i].toDouble();
        else if (args[i] == u"--password"_s && i + 1 < args.size())
            options.strPassword = args[++i];
        else if (args[i] == u"--key"_s && i + 1 < args.size())
            options.nDatabaseKey = args[++i].toUInt(nullptr, 0);
        else if (strOut.isEmpty() && !args[i].startsWith(u'-'))
            strOut = args[i];
        else
            strOut.clear(), i = args.size();
    }
    // A scale that is not a number parses as 0 and is rejected here too.
    if (strOut.isEmpty() || dScale <= 0) {
        std::fprintf(stderr, "usage: zettra-benchgen OUT.zdb [--scale F] [--password P] [--key K]\n");
        return 1;
    }
    options.dtCreated = 38353.5; // 2005-01-01 12:00
    QElapsedTimer timer;
    timer.start();

    // There is always at least one folder and one card, so the random picks below always have a
    // range; attachments may drop to none. For example, scale 0.0001 gives 1 folder, 9 cards and 5
    // attachments.
    const int nFolders = qMax(1, int(10000 * dScale));
    const int nCards = qMax(1, int(90000 * dScale));
    const int nAttachments = int(50000 * dScale);
    // A fixed seed: the same scale always gives the same content.
    CGenerator gen(20050101);

    CJetTableDef entries;
    entries.strName = u"Entries"_s;
    entries.columns = {Column(u"UId"_s, EJetType::Text, 100),      Column(u"FolderId"_s, EJetType::Text, 100),
                       Column(u"Position"_s, EJetType::Long),      Column(u"Title"_s, EJetType::Text, 510),
                       Column(u"Type"_s, EJetType::Text, 20),      Column(u"ChangedAt"_s, EJetType::DateTime),
                       Column(u"ChangedBy"_s, EJetType::Text, 100)};
    // A root folder; every further folder hangs below one made before it, so the tree is a few levels deep.
    QStringList folderIds;
    QList<int> childCounts;
    // Folder 0 is the root, with a null FolderId and position 0.
    for (int i = 0; i < nFolders; ++i) {
        const QString strId = gen.Uid();
        QVariant parent;
        int nPosition = 0;
        if (i > 0) {
            // The parent is one of the up to 200 folders made just before this one; for example,
            // folder 1000 gets one of 800 to 999, so the parent always exists already.
            const int nParent = gen.Bounded(qMax(0, i - 200), i);
            parent = folderIds[nParent];
            // Positions count up from 1 per parent. Cards added below use the same counter, so the
            // subfolders and cards of one folder never share a position.
            nPosition = ++childCounts[nParent];
        }
        folderIds.append(strId);
        childCounts.append(0);
        // A braced list is evaluated left to right, so the draws for the title, the time and the
        // user happen in this order on every run.
        entries.rows.append({strId, parent, nPosition, gen.Words(2), u"F"_s, gen.Changed(), gen.User()});
    }

    CJetTableDef cards;
    cards.strName = u"Cards"_s;
    cards.columns = {Column(u"CardId"_s, EJetType::Text, 100), Column(u"RichText"_s, EJetType::OLE),
                     Column(u"PlainText"_s, EJetType::Memo)};
    QStringList cardIds;
    for (int i = 0; i < nCards; ++i) {
        const QString strId = gen.Uid();
        const int nFolder = gen.Bounded(0, nFolders);
        cardIds.append(strId);
        // Every 50th card, starting with card 0, gets a null ChangedBy.
        entries.rows.append({strId, folderIds[nFolder], ++childCounts[nFolder], gen.Words(gen.Bounded(1, 6)), u"C"_s,
                             gen.Changed(), i % 50 == 0 ? QVariant() : QVariant(gen.User())});
        QByteArray rtf;
        QString strPlain;
        gen.Card(&rtf, &strPlain);
        // The Cards row uses the same id as the card's Entries row.
        cards.rows.append({strId, rtf, strPlain});
    }

    CJetTableDef attachments;
    attachments.strName = u"Attachments"_s;
    attachments.columns = {Column(u"UId"_s, EJetType::Text, 100),      Column(u"EntryId"_s, EJetType::Text, 100),
                           Column(u"Position"_s, EJetType::Long),      Column(u"PathName"_s, EJetType::Text, 510),
                           Column(u"ChangedAt"_s, EJetType::DateTime), Column(u"ChangedBy"_s, EJetType::Text, 100)};
    for (int i = 0; i < nAttachments; ++i) {
        // Every 10th attachment path is a web address and the others are relative file paths; the
        // index i in both keeps the paths distinct.
        const QString strPath = i % 10 == 0 ? u"https://www.example.org/zettra/%1"_s.arg(i)
                                            : u"Dokumente\\%1 %2.pdf"_s.arg(gen.Words(2)).arg(i);
        attachments.rows.append(
            {gen.Uid(), cardIds[gen.Bounded(0, nCards)], i % 3 + 1, strPath, gen.Changed(), gen.User()});
    }

    CJetTableDef properties;
    properties.strName = u"Properties"_s;
    properties.columns = {Column(u"Field"_s, EJetType::Text, 100), Column(u"Value"_s, EJetType::Text, 510)};
    // BaseDir is a null string; the UId here is the last value drawn from the generator.
    properties.rows = {{u"Version"_s, u"4.0.0.0"_s}, {u"BaseDir"_s, QString()}, {u"UId"_s, gen.Uid()}};

    // restart returns the generating time and starts timing the write, so the two figures printed
    // at the end don't overlap.
    const qint64 nGenerated = timer.restart();
    CJetWriter writer;
    writer.SetOptions(options);
    writer.AddTable(entries);
    writer.AddTable(attachments);
    writer.AddTable(cards);
    writer.AddTable(properties);
    CJetFileLayout layout;
    QString strError;
    // On failure, the writer's message is printed and the exit code is 1, as for bad usage.
    if (!writer.WriteFile(strOut, &layout, &strError)) {
        std::fprintf(stderr, "zettra-benchgen: %s\n", strError.toLocal8Bit().constData());
        return 1;
    }
    // Megabytes are computed from 4096-byte pages; for example, 76,800 pages print as 300 MB.
    std::printf("%s: %u pages (%.0f MB); content %lld ms, file %lld ms\n", strOut.toLocal8Bit().constData(),
                layout.nPageCount, layout.nPageCount * 4096.0 / (1 << 20), nGenerated, timer.elapsed());
    return 0;
}
