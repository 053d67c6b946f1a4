// Streaming a card's RTF into the text control.

#include "database/CWaitCursor.h"
#include "tests/support/CQtWarnings.h"
#include "views/CRichEditCtrlHelper.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

using namespace Qt::StringLiterals;

class TestRichEditCtrlHelper : public QObject
{
    Q_OBJECT

private slots:
    void init() { CQtWarnings::FailOnWarnings(); }

    void replacesContentAndLeavesItUnmodified()
    {
        QTextEdit edit;
        edit.setPlainText(u"alt"_s);
        // The document is marked modified first, so the check after StreamIn shows that StreamIn
        // clears the flag.
        edit.document()->setModified(true);
        // With code page 1252, \'fc is decoded to ü, and the \b and \b0 formatting adds no text.
        CRichEditCtrlHelper(&edit).StreamIn("{\\rtf1\\ansi\\ansicpg1252 M\\'fcller \\b fett\\b0\\par}");
        QCOMPARE(edit.toPlainText(), u"Müller fett"_s);
        QVERIFY(!edit.document()->isModified());
        // An empty text empties the control.
        CRichEditCtrlHelper(&edit).StreamIn(QByteArray());
        QCOMPARE(edit.toPlainText(), QString());
    }

    void waitCursorFromOneMebibyte()
    {
        QTextEdit edit;
        QByteArray text = "{\\rtf1 ";
        // The filler is sized so the whole text is exactly 1048576 bytes: 7 bytes of prefix,
        // 1048568 a's and the closing brace.
        text += QByteArray(1048576 - text.size() - 1, 'a');
        text += '}';
        QCOMPARE(text.size(), 1048576);
        int nShown = CWaitCursor::ShownCount();
        CRichEditCtrlHelper(&edit).StreamIn(text);
        // A text of exactly one mebibyte shows the wait cursor once.
        QCOMPARE(CWaitCursor::ShownCount(), nShown + 1);
        nShown = CWaitCursor::ShownCount();
        // Dropping two bytes and adding the brace back gives 1048575 bytes, one below the limit,
        // so no wait cursor is shown.
        CRichEditCtrlHelper(&edit).StreamIn(text.left(text.size() - 2) + '}');
        QCOMPARE(CWaitCursor::ShownCount(), nShown);
        // 1048567 a's are left: the 1048568 from before minus the one dropped.
        QCOMPARE(edit.toPlainText().size(), 1048576 - 8 - 1);
    }

    void laysOutTheFirstScreenFirst()
    {
        QTextEdit edit;
        edit.resize(400, 300);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QByteArray text = "{\\rtf1\\ansi ";
        for (int i = 0; i < 3000; ++i)
            text += "Zeile " + QByteArray::number(i) + "\\par ";
        text += '}';
        // The cursor is moved to the end first, so the check below shows that StreamIn puts it
        // back at position 0.
        edit.moveCursor(QTextCursor::End);
        CRichEditCtrlHelper(&edit).StreamIn(text);
        // The repaint lays out the visible part of the text.
        edit.viewport()->repaint();
        QCOMPARE(edit.textCursor().position(), 0);
        QVERIFY(edit.document()->firstBlock().layout()->lineCount() > 0);
        // The end of the text waits until the reader has the first screen.
        QTextBlock last = edit.document()->lastBlock();
        QCOMPARE(last.text(), u"Zeile 2999"_s);
        // Right after the first paint, the last of the 3000 paragraphs has no layout yet.
        QCOMPARE(last.layout()->lineCount(), 0);
        // QTRY_VERIFY keeps the event loop running until the rest of the text has been laid out.
        QTRY_VERIFY(edit.document()->lastBlock().layout()->lineCount() > 0);
    }

    void callbackOutsideAStreamingGivesNothing()
    {
        char buffer[16];
        // Called while no streaming is under way, the callback fills nothing and returns 0.
        QCOMPARE(CRichEditCtrlHelper::StreamCallback(buffer, sizeof buffer), 0);
    }
};

QTEST_MAIN(TestRichEditCtrlHelper)
#include "tst_richeditctrlhelper.moc"
