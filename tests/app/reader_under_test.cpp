// The window program as the tests that start it need it: the same start-up as zettra-reader, with
// switches the shipped program does not have.
// - The crash reporter answers headless into the file that ZETTRA_CRASH_TEST_RECORD names (the reporter
//   is this program started again, and inherits the environment).
// - With ZETTRA_TEST_DIALOGS set, each modal dialog is written to standard output as it shows
//   ("dialog: TITLE | TEXT") and answered from within its own event loop: a dialog with a text field
//   gets the next of the comma-separated texts of the variable typed in and Enter (the text "-" leaves
//   it open), any other dialog (and one whose text is empty or used up) Escape.
// - A fault of its own once the main window is up, chosen by a first argument --fault=KIND:
//   terminate        an exception escapes the message loop (std::terminate)
//   null-worker      a write through a null pointer on a worker thread
//   overflow-main    the main thread's stack overflows
//   overflow-worker  a worker thread's stack overflows
// Without --fault it runs until a signal from outside ends it.

#include "app/CReaderStartup.h"
#include "database/CWorkerPool.h"
#include "extras/crash/CCrashReportDlg.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// Answers every modal dialog as a user at the keyboard would, once its own event loop runs.
class CDialogAnswerer : public QObject
{
public:
    CDialogAnswerer(const QStringList& texts, QObject* pParent)
        : QObject(pParent)
        , m_texts(texts)
    { }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        auto* pDialog = qobject_cast<QDialog*>(pObject);
        if (pEvent->type() != QEvent::Show || !pDialog || !pDialog->isModal())
            return false;
        const auto* pBox = qobject_cast<QMessageBox*>(pDialog);
        QString strLine = u"dialog: "_s + pDialog->windowTitle();
        if (pBox)
            strLine += u" | "_s + pBox->text();
        strLine.replace(u"\r"_s, QString()).replace(u'\n', u"\\n"_s);
        std::fputs(qPrintable(strLine + u'\n'), stdout);
        std::fflush(stdout);
        auto* pEdit = pDialog->findChild<QLineEdit*>();
        const QString strText = pEdit && !m_texts.isEmpty() ? m_texts.takeFirst() : QString();
        if (strText == u"-"_s)
            return false;
        // Behind what the dialog posts itself as it shows (the password dialog its shaking), as a user
        // who reads it first.
        QTimer::singleShot(0, pDialog, [pDialog, pEdit, strText] {
            QTimer::singleShot(0, pDialog, [pDialog, pEdit, strText] {
                if (!strText.isEmpty())
                    pEdit->setText(strText);
                QKeyEvent press(QEvent::KeyPress, strText.isEmpty() ? Qt::Key_Escape : Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(pDialog, &press);
            });
        });
        return false;
    }

private:
    QStringList m_texts;
};

// Read at run time, so that the compiler can see neither the null pointer nor the endless recursion.
int* volatile g_pNull = nullptr;
volatile int g_nNeverDepth = -1;

int Recurse(int nDepth)
{
    volatile char frame[1024];
    frame[0] = char(nDepth);
    if (nDepth == g_nNeverDepth)
        return 0;
    return Recurse(nDepth + 1) + frame[0];
}

void Overflow()
{
    Recurse(0);
}

void WriteThroughNull()
{
    *g_pNull = 1;
}

// On a worker, started as the program starts its workers. The pool outlives the main thread's part;
// the fault ends the process.
void OnWorker(void (*pFault)())
{
    static CWorkerPool pool(1);
    pool.Start(pFault);
}

void WriteThroughNullOnWorker()
{
    OnWorker(WriteThroughNull);
}

void OverflowOnWorker()
{
    OnWorker(Overflow);
}

void Terminate()
{
    throw std::runtime_error("exception escaping the message loop");
}

struct SFault
{
    const char* pszKind;
    void (*pMake)();
};

const SFault Faults[] = {
    {"terminate", Terminate},
    {"null-worker", WriteThroughNullOnWorker},
    {"overflow-main", Overflow},
    {"overflow-worker", OverflowOnWorker},
};

// An unlimited stack would let the main thread's overflow eat the memory first.
void LimitStack()
{
    constexpr rlim_t Limit = 8 * 1024 * 1024;
    struct rlimit limit = {};
    if (::getrlimit(RLIMIT_STACK, &limit) == 0 && (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > Limit)) {
        limit.rlim_cur = Limit;
        ::setrlimit(RLIMIT_STACK, &limit);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    CCrashReportDlg::SetHeadlessRecord(qEnvironmentVariable("ZETTRA_CRASH_TEST_RECORD"));
    if (qEnvironmentVariableIsSet("ZETTRA_TEST_DIALOGS")) {
        CReaderStartup::SetApplicationHook([](QApplication& app) {
            app.installEventFilter(new CDialogAnswerer(qEnvironmentVariable("ZETTRA_TEST_DIALOGS").split(u','), &app));
        });
    }

    constexpr const char* FaultOption = "--fault=";
    if (argc >= 2 && std::strncmp(argv[1], FaultOption, std::strlen(FaultOption)) == 0) {
        const char* pszKind = argv[1] + std::strlen(FaultOption);
        const auto pFault = std::find_if(std::begin(Faults), std::end(Faults),
                                         [&](const SFault& fault) { return std::strcmp(fault.pszKind, pszKind) == 0; });
        if (pFault == std::end(Faults)) {
            std::fprintf(stderr, "unknown fault: %s\n", pszKind);
            return 2;
        }
        for (int i = 1; i < argc; ++i)
            argv[i] = argv[i + 1];
        --argc;
        LimitStack();
        CReaderStartup::SetStartedHook(
            [pMake = pFault->pMake](QWidget* pMainWindow) { QTimer::singleShot(0, pMainWindow, pMake); });
    }
    return CReaderStartup::Run(argc, argv);
}
