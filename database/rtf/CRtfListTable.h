#pragma once

#include "database/rtf/CRtfKeywords.h"
#include "database/rtf/CRtfState.h"

#include <QString>

#include <vector>

class CRtfFontTable;

enum class ERtfListKind { None, Bullet, Decimal, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman };

// What the label of a list paragraph looks like and which numbered sequence it continues.
struct SRtfListLabel
{
    int nListId = 0; // 0: not a list paragraph; paragraphs with the same id count on from each other
    ERtfListKind eKind = ERtfListKind::None;
    // The whole label of a bullet list, symbol fonts mapped. A literal, so that the label of every paragraph
    // outside lists costs no allocation.
    QString strBullet = QStringLiteral("\u2022");
    QString strPrefix;
    QString strSuffix;
    QString strFont; // face the label is drawn in; empty: the paragraph's
    int nStart = 1;
    int nIndent = 0; // twips from the label to the text at least (\pnindent, a level's hanging indent)
};

// Both ways of numbering paragraphs: RichEdit's \pn, written into every numbered paragraph, and Word's
// \listtable with \listoverridetable, referred to by \ls and \ilvl.
class CRtfListTable
{
public:
    // {\*\pn ...}: keywords and label texts fill a scratch numbering that EndPn stores.
    void BeginPn();
    void OnPnKeyword(ERtfKeyword eKeyword, bool bHasParam, int nParam);
    void AppendPnText(bool bBefore, QStringView text);
    int PnFont() const { return m_pnScratch.nFont; }
    int EndPn(); // index for SRtfParaProps::nPn

    // The label of the nIndex-th paragraph (from 0) of a list, without the tab that follows it.
    static QString LabelText(const SRtfListLabel& label, int nIndex);

    void OnListTableKeyword(ERtfKeyword eKeyword, bool bHasParam, int nParam);
    void AppendLevelText(QStringView text);
    void OnOverrideKeyword(ERtfKeyword eKeyword, int nParam);

    // What a paragraph brings besides its formatting to decide where a numbered list starts.
    struct SPnMarks
    {
        bool bOwnPn = false; // its own {\*\pn} group, not one in force from an earlier paragraph
        QString strShown; // the label its writer showed ({\pntext}); empty when it wrote none
    };

    // Called once per finished paragraph, in document order: RichEdit's numbering continues only over
    // consecutive paragraphs with the same \pn, and not into one that starts counting again.
    SRtfListLabel LabelFor(const SRtfParaProps& para, const CRtfFontTable& fonts, const SPnMarks& marks);

private:
    struct SPn
    {
        ERtfListKind eKind = ERtfListKind::Decimal;
        bool bBulletLevel = false;
        bool bContinue = false;
        int nStart = 1;
        int nIndent = 0;
        int nFont = -1;
        QString strBefore;
        QString strAfter;

        bool operator==(const SPn&) const = default;
    };
    struct SLevel
    {
        ERtfListKind eKind = ERtfListKind::Decimal;
        int nStart = 1;
        int nFont = -1;
        int nLeft = 0;
        int nFirst = 0;
        QString strText; // \leveltext as read: length, text with level placeholders \'00..\'08, ';'
    };
    struct SList
    {
        int nId = 0;
        std::vector<SLevel> vecLevels;
    };
    struct SOverride
    {
        int nListId = 0;
        int nLs = 0;
    };

    SLevel* CurrentLevel();
    const SList* FindList(int nId) const;
    SRtfListLabel LabelForLevel(const SLevel& level, const CRtfFontTable& fonts) const;

    std::vector<SPn> m_vecPn;
    SPn m_pnScratch;
    std::vector<SList> m_vecLists;
    std::vector<SOverride> m_vecOverrides;

    bool StartsNewPnList(const SRtfParaProps& para, const SRtfListLabel& label, const SPnMarks& marks) const;

    int m_nLastPn = -1; // \pn of the previous paragraph, -1 when it was no \pn list paragraph
    int m_nLastPnListId = 0;
    int m_nPnCount = 0; // paragraphs so far of the \pn list going on
    int m_nLastPnLeft = 0; // indents of its last paragraph
    int m_nLastPnFirst = 0;
    int m_nNextPnListId = -1; // \pn sequences count downwards so that they never meet \ls ids
};
