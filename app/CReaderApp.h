#pragma once

#include "frames/CMainFrame.h"
#include "frames/base/CCmdTarget.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class CSingleInstance;
class CZettraDocManager;
class QTextStream;

// The application object: settings key, main window, document manager and the command line.
class CReaderApp : public QObject, public CCmdTarget
{
    Q_OBJECT

public:
    struct COptions
    {
        // Where "banner.jpg" is looked for; the program's folder when empty.
        QString strBannerFolder;
        // The local server of the single instance; none when empty.
        QString strServerName;
    };

    explicit CReaderApp(const COptions& options = {});
    ~CReaderApp() override;

    // The profile name of the settings key: the product name of the program file without ® and ™.
    static QString ProfileName(const QString& strProgramFile);
    // Answers --version and --help on the stream; false for any other command line.
    static bool RunInfoCommand(const QStringList& arguments, const QString& strProgramFile, QTextStream& out);

    // Instance initialisation; false ends the program before its message loop starts. arguments
    // excludes the program name.
    bool InitInstance(const QStringList& arguments);
    // True when a running instance took this start's files; the program should then end.
    bool HandOverToRunningInstance(const QStringList& arguments);

    int GetDesign(bool bSetting) const;
    CMainFrame* MainFrame() const { return m_pMainFrame; }
    CZettraDocManager* DocManager() const { return m_pDocManager.get(); }

    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override;

    // The files named on a command line (everything that is no option).
    static QStringList FilesOf(const QStringList& arguments);

private:
    void OpenFiles(const QStringList& paths);

    COptions m_options;
    QPointer<CMainFrame> m_pMainFrame;
    std::unique_ptr<CZettraDocManager> m_pDocManager;
    CSingleInstance* m_pInstance = nullptr;
};
