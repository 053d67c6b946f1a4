#include "app/CReaderStartup.h"

#include "app/CPasswordDlg.h"
#include "app/CReaderApp.h"
#include "app/CSingleInstance.h"
#include "app/CTerminationSignals.h"
#include "app/CTranslations.h"
#include "app/core/CSettings.h"
#include "app/core/CVersionInfo.h"
#include "database/CMessageBox.h"
#include "database/CPasswordPrompt.h"
#include "database/jet/NativePath.h"
#include "extras/CHelpWnd.h"
#include "extras/CSplashWnd.h"
#include "extras/crash/CCrashReportDlg.h"
#include "extras/crash/CCrashReporter.h"
#include "frames/CChildFrame.h"
#include "frames/CMainFrame.h"
#include "frames/base/CCommandRouter.h"
#include "frames/base/CHelp.h"
#include "frames/base/CQtMessageSink.h"
#include "resources/CImages.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QStyleFactory>
#include <QTextStream>
#include <QTimer>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

CReaderStartup::CStartedHook g_startedHook;
CReaderStartup::CApplicationHook g_applicationHook;

} // namespace

int CReaderStartup::Run(int& argc, char* argv[])
{
    // Started by the fault handler of a program that crashed: show the crash dialog and nothing else
    // (no handlers of its own, no hand-over to a running instance, no settings, no splash).
    if (argc >= 2 && std::strcmp(argv[1], CCrashReporter::ReportArgument) == 0)
        return RunCrashReporter(argc, argv);

    // File names exactly as the system gave them, also those that are no UTF-8.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(NativePath::Decode(QByteArray(argv[i])));
    // The program file, as the system knows it, also before there is an application object.
    const QString strProgram = QFileInfo(u"/proc/self/exe"_s).canonicalFilePath();
    CVersionInfo version;
    version.Load(strProgram);
    CCrashReporter::Install({version.GetValue(u"Productname"_s), version.GetValue(u"ProductVersion"_s)});

    {
        QTextStream out(stdout);
        if (CReaderApp::RunInfoCommand(arguments, strProgram, out))
            return 0;
    }

    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    QApplication app(argc, argv);
    SetIdentity(strProgram);

    CTranslations::Install(&app);

    if (g_applicationHook)
        g_applicationHook(app);

    CQtMessageSink messageSink;
    CMessageBox::SetSink(&messageSink);
    CPasswordDlgPrompt passwordPrompt;
    CPasswordPrompt::SetSink(&passwordPrompt);
    // The help opens in the program's own window; F1 opens the page of what has the focus.
    CHelp::SetViewer(&CHelpWnd::ShowPage);
    CHelp::InstallHelpKey();

    CReaderApp::COptions options;
    options.strServerName = CSingleInstance::DefaultServerName();
    CReaderApp reader(options);
    if (reader.HandOverToRunningInstance(arguments))
        return 0;
    // Asked to end from outside, every event loop is left first (a dialog returns as if cancelled); the
    // main window then closes as "Beenden" closes it, with nothing of an open dialog beneath it.
    bool bTerminated = false;
    CTerminationSignals termination;
    QObject::connect(&termination, &CTerminationSignals::Requested, &app, [&bTerminated] {
        bTerminated = true;
        QCoreApplication::exit(0);
    });
    termination.Install();
    // The splash shows while the main window and the databases of the command line come up; it goes by
    // itself and deletes itself.
    if (CSettings().GetSplash()) {
        auto* pSplash = new CSplashWnd(strProgram);
        if (!pSplash->ShowSplashScreen())
            delete pSplash;
    }
    if (!reader.InitInstance(arguments))
        return bTerminated ? 0 : 1;
    messageSink.SetOwner(reader.MainFrame());
    passwordPrompt.SetOwner(reader.MainFrame());
    ScheduleGrab(reader.MainFrame());
    if (g_startedHook)
        g_startedHook(reader.MainFrame());
    // Asked to end while the files of the command line were still opening, it does not start.
    const int nResult = bTerminated ? 0 : QApplication::exec();
    if (bTerminated && reader.MainFrame() && reader.MainFrame()->isVisible())
        reader.MainFrame()->close();
    CHelp::SetViewer({});
    CHelpWnd::Destroy();
    CMessageBox::SetSink(nullptr);
    CPasswordPrompt::SetSink(nullptr);
    return nResult;
}

void CReaderStartup::SetIdentity(const QString& strProgram)
{
    QApplication::setOrganizationName(u"TALU"_s);
    QString strProfile = CReaderApp::ProfileName(strProgram);
    if (strProfile.isEmpty())
        strProfile = u"Zettra Reader 2005"_s;
    QApplication::setApplicationName(strProfile);
    // The task bar and the dock find the launcher, and with it the name and the icon, by this name
    // (the application id on Wayland); the program's file may have any name.
    QGuiApplication::setDesktopFileName(DesktopFileName);
    // Every window without an icon of its own shows this one: message boxes, file and print dialogs.
    QApplication::setWindowIcon(CImages::AppIcon());
}

int CReaderStartup::RunCrashReporter(int& argc, char* argv[])
{
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    QApplication app(argc, argv);
    CTranslations::Install(&app);
    return CCrashReportDlg::RunReporter(QApplication::arguments().mid(1));
}

void CReaderStartup::SetStartedHook(CStartedHook hook)
{
    g_startedHook = std::move(hook);
}

void CReaderStartup::SetApplicationHook(CApplicationHook hook)
{
    g_applicationHook = std::move(hook);
}

void CReaderStartup::ScheduleGrab(CMainFrame* pFrame)
{
    const QString strFile = qEnvironmentVariable("ZETTRA_GRAB");
    if (strFile.isEmpty() || !pFrame)
        return;
    bool bOk = false;
    int nDelay = qEnvironmentVariableIntValue("ZETTRA_GRAB_DELAY", &bOk);
    if (!bOk)
        nDelay = 1500;
    const QStringList commands = qEnvironmentVariable("ZETTRA_GRAB_COMMANDS").split(u',', Qt::SkipEmptyParts);
    const QString strEntry = qEnvironmentVariable("ZETTRA_GRAB_ENTRY");
    const QStringList parts = qEnvironmentVariable("ZETTRA_GRAB_PARTS").split(u',', Qt::SkipEmptyParts);
    QTimer::singleShot(nDelay / 2, pFrame, [pFrame, commands, strEntry] {
        for (const QString& strId : commands)
            pFrame->Router()->Execute(strId.trimmed().toInt());
        if (CChildFrame* pChild = pFrame->ActiveChildFrame(); pChild && !strEntry.isEmpty())
            pChild->GoToEntry(strEntry);
    });
    QTimer::singleShot(nDelay, pFrame, [pFrame, strFile, parts] {
        // The screen's own pixels where there is a screen (an X server), the widgets' rendering otherwise.
        QPixmap picture;
        if (QScreen* pScreen = pFrame->screen())
            picture = pScreen->grabWindow(pFrame->winId());
        if (picture.isNull())
            picture = pFrame->grab();
        bool bSaved = picture.save(strFile, "PNG");
        // Parts of the active database window on their own: "objectName=FILE.png" each.
        CChildFrame* pChild = pFrame->ActiveChildFrame();
        for (const QString& strPart : parts) {
            const QString strName = strPart.section(u'=', 0, 0);
            QWidget* pWidget = pChild ? pChild->findChild<QWidget*>(strName) : nullptr;
            bSaved = pWidget && pWidget->grab().save(strPart.section(u'=', 1), "PNG") && bSaved;
        }
        QCoreApplication::exit(bSaved ? 0 : 1);
    });
}
