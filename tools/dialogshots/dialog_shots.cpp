// Draws the options, the four pages of the customize sheet, the splash screen, the about dialog and the
// help window off the screen and saves them as PNG files in the given folder (options.png,
// customize-toolbars.png, customize-commands.png, customize-keyboard.png, customize-options.png,
// splash.png, about.png, help.png). Settings, the program folder
// and the splash's clock are private to the run, so that the user's settings stay untouched and the splash keeps still
// for its picture.
//
//   QT_QPA_PLATFORM=offscreen zettra-dialog-shots docs/screenshots

#include "app/core/CSettings.h"
#include "database/CMessageBox.h"
#include "extras/CAboutDlg.h"
#include "extras/CHelpWnd.h"
#include "extras/CSplashWnd.h"
#include "frames/CMainFrame.h"
#include "frames/COptionsDlg.h"
#include "frames/customize/CCommandsPage.h"
#include "frames/customize/CCustomizeDlg.h"
#include "frames/customize/CKeyboardPage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

class CStillClock : public CSplashWnd::IClock
{
public:
    void Start(int, std::function<void()>) override { }
    void Stop() override { }
};

bool Save(QWidget* pWidget, const QString& strFile)
{
    pWidget->show();
    QCoreApplication::processEvents();
    const bool bSaved = pWidget->grab().save(strFile, "PNG");
    QTextStream(stdout) << strFile << (bSaved ? "" : " could not be written") << '\n';
    return bSaved;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication app(argc, argv);
    const QString strOut = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(strOut);
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    CSettings::UseFile(work.filePath(QStringLiteral("settings.ini")));
    // The banner's picture is missing in the private program folder; that message is not wanted here.
    class CQuiet : public CMessageBox::ISink
    {
        CMessageBox::EResult Show(const CMessageBox::CRequest&) override { return CMessageBox::EResult::Ok; }
    } quiet;
    CMessageBox::SetSink(&quiet);

    bool bOk = true;
    {
        CMainFrame frame(nullptr, work.path());
        COptionsDlg options(&frame);
        bOk &= Save(&options, QDir(strOut).filePath(QStringLiteral("options.png")));
    }
    {
        // The customize sheet in the design Office 2003 (14), each page on its own picture; the keyboard
        // page with a command chosen and a key typed that another command has.
        CSettings().SetDesign(14);
        CMainFrame frame(nullptr, work.path());
        CCustomizeDlg customize(frame.Bars(), &frame);
        customize.resize(560, 420);
        customize.CommandsPage()->SelectCategory(2);
        customize.KeyboardPage()->SelectCommand(57636);
        customize.KeyboardPage()->SetNewKey(QKeySequence(QStringLiteral("F3")));
        const char* const pages[] = {"toolbars", "commands", "keyboard", "options"};
        for (int i = 0; i < 4; ++i) {
            customize.Pages()->setCurrentIndex(i);
            bOk &= Save(&customize,
                        QDir(strOut).filePath(QStringLiteral("customize-%1.png").arg(QLatin1String(pages[i]))));
        }
        CSettings().SetDesign(CSettings::DefaultDesign);
    }
    {
        // A program folder with the splash picture, and this program, which carries the version.
        const QString strProgram = work.filePath(QStringLiteral("zettra-reader"));
        QFile::link(QCoreApplication::applicationFilePath(), strProgram);
        QFile::copy(QStringLiteral(ZETTRA_SPLASH), work.filePath(QStringLiteral("splash.jpg")));
        CStillClock clock;
        auto* pSplash = new CSplashWnd(strProgram, &clock);
        bOk &= pSplash->ShowSplashScreen() && Save(pSplash, QDir(strOut).filePath(QStringLiteral("splash.png")));
        delete pSplash;
    }
    {
        CAboutDlg about;
        bOk &= Save(&about, QDir(strOut).filePath(QStringLiteral("about.png")));
    }
    {
        // The help window on the page of the search pane, with a search under way on the left.
        CHelpWnd help(QStringLiteral(ZETTRA_HELP));
        bOk &= help.OpenTopic(QStringLiteral("Search.html"));
        if (auto* pFind = help.findChild<QLineEdit*>(QStringLiteral("Find"))) {
            help.findChild<QTabWidget*>(QStringLiteral("Tabs"))->setCurrentIndex(1);
            pFind->setText(QStringLiteral("Suchbegriff"));
        }
        help.resize(900, 620);
        bOk &= Save(&help, QDir(strOut).filePath(QStringLiteral("help.png")));
    }
    CMessageBox::SetSink(nullptr);
    return bOk ? 0 : 1;
}
