// The texts of the two failure reports, as the message box shows them.

#include "database/CMessageBox.h"
#include "database/DatabaseErrorReport.h"
#include "database/jet/CDbError.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Stands in for the visible message box: it keeps every request it is given and answers Ok, so the
// reporting code carries on as if the user had confirmed.
class CRecordingSink : public CMessageBox::ISink
{
public:
    CMessageBox::EResult Show(const CMessageBox::CRequest& request) override
    {
        requests.append(request);
        return CMessageBox::EResult::Ok;
    }
    QList<CMessageBox::CRequest> requests;
};
} // namespace

class TestDatabaseErrorReport : public QObject
{
    Q_OBJECT

    CRecordingSink m_sink;

private slots:
    // Runs before each test, so every test starts with no recorded requests and with this sink
    // receiving the message boxes.
    void init()
    {
        m_sink.requests.clear();
        CMessageBox::SetSink(&m_sink);
    }
    // Runs after each test and sets the sink back to null, so no test leaves this sink installed.
    void cleanup() { CMessageBox::SetSink(nullptr); }

    // Codes above 0x80040200 up to 0x8004FFFF are expected as IDispatch error numbers equal to the
    // code minus 0x80040200. For example, 0x80040E4D minus 0x80040200 is 0xC4D, which is 3149. The
    // range start itself and the codes outside the range fall back to "Unknown error" with
    // unpadded upper-case hex, or to the system text.
    void systemMessage_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("dispatch range, five above") << 0x80040205u << u"IDispatch error #5"_s;
        QTest::newRow("wrong password") << 0x80040E4Du << u"IDispatch error #3149"_s;
        QTest::newRow("top of range") << 0x8004FFFFu << u"IDispatch error #65023"_s;
        QTest::newRow("range start itself") << 0x80040200u << u"Unknown error 0x80040200"_s;
        QTest::newRow("above range") << 0x80050000u << u"Unknown error 0x80050000"_s;
        QTest::newRow("ADO code") << 0x800A0CC1u << u"Unknown error 0x800A0CC1"_s;
        QTest::newRow("small code, no padding") << 0x1Au << u"Unknown error 0x1A"_s;
        QTest::newRow("system text, line break removed") << 0x80004005u << u"Unbekannter Fehler"_s;
    }

    void systemMessage()
    {
        QFETCH(quint32, code);
        QFETCH(QString, message);
        QCOMPARE(CDbError::SystemMessage(code), message);
    }

    void databaseErrorReport()
    {
        // Expected text is the source, the description, the system message, the code as eight hex
        // digits and the location, joined by CRLF. Here 0x80040E37 minus 0x80040200 is 0xC37,
        // which is 3127.
        ReportDatabaseError(CDbError(0x80040E37u, u"No table."_s, u"Engine"_s), u"#0140"_s);
        QCOMPARE(m_sink.requests.size(), 1);
        QCOMPARE(m_sink.requests[0].strText,
                 u"Engine\r\nNo table.\r\nIDispatch error #3127\r\n0x80040E37\r\nLocation: #0140"_s);
        QCOMPARE(m_sink.requests[0].icon, CMessageBox::EIcon::Stop);
        QCOMPARE(m_sink.requests[0].buttons, CMessageBox::EButtons::Ok);
    }

    void errorWithoutInformationStartsWithTwoEmptyLines()
    {
        // Empty source and description still take their lines, so the text opens with two CRLFs.
        // The system message shows 0xBEEF unpadded, while the code line keeps its eight-digit
        // padding.
        ReportDatabaseError(CDbError(0x0000BEEFu, QString(), QString()), u"#0005"_s);
        QCOMPARE(m_sink.requests.size(), 1);
        QCOMPARE(m_sink.requests[0].strText, u"\r\n\r\nUnknown error 0xBEEF\r\n0x0000BEEF\r\nLocation: #0005"_s);
    }

    void unknownErrorReport()
    {
        // The unknown-error report has no code lines, only the fixed text and the location.
        ReportUnknownError(u"#0069"_s);
        QCOMPARE(m_sink.requests.size(), 1);
        QCOMPARE(m_sink.requests[0].strText, u"Unbekannte Exception.\r\nLocation: #0069"_s);
        QCOMPARE(m_sink.requests[0].icon, CMessageBox::EIcon::Stop);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseErrorReport)
#include "tst_databaseerrorreport.moc"
