#pragma once

#include <QtGlobal>

// Ends the reading of a card with std::bad_alloc before its document takes more memory than the process
// can get. Qt's text document does not survive its own allocations failing (it crashes or stays half
// built), so the reader stops at a point where the document is whole, and the caller shows an error
// instead of the card.
//
// The card may take a quarter of the address space and of the free memory there were when it had just
// begun: the view lays the text out later, and that takes a few times the document again.
class CRtfMemoryGuard
{
public:
    // A paragraph read; nCharacters of text read.
    void OnParagraph()
    {
        ++m_nParagraphs;
        Count(ParagraphCost);
    }
    void OnText(qsizetype nCharacters) { Count(nCharacters); }

    // Tests: every reading fails after this many paragraphs, as if memory had run out; 0 ends that.
    static void FailAfterParagraphs(qint64 nParagraphs);

    // Bytes the process can still get: the system's free memory, within the address space left under
    // the process's limit; -1 when that cannot be told.
    static qint64 Available();
    // Tests: Available() answers this instead; -1 ends that.
    static void SetAvailableForTest(qint64 nBytes);

private:
    // Units of work between two looks at the memory: about a megabyte of document.
    static constexpr qint64 CheckEvery = 1 << 20;
    // A paragraph of QTextDocument costs about a hundred bytes beside its text.
    static constexpr qint64 ParagraphCost = 50;

    void Count(qint64 nUnits)
    {
        m_nUnits += nUnits;
        if (m_nUnits >= m_nNextCheck || (s_nFailAfter > 0 && m_nParagraphs > s_nFailAfter))
            Check();
    }
    void Check();

    static qint64 s_nFailAfter;
    static qint64 s_nAvailableForTest;
    qint64 m_nParagraphs = 0;
    qint64 m_nUnits = 0;
    qint64 m_nNextCheck = CheckEvery;
    qint64 m_nStartSize = -1; // address space in use at the first look
    qint64 m_nBudget = 0;
};
