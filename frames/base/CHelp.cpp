#include "frames/base/CHelp.h"

#include "database/CMessageBox.h"
#include "resources/CStringTable.h"
#include "views/core/CShellOpen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
CHelp::Hook& TheHook()
{
    static CHelp::Hook hook;
    return hook;
}
} // namespace

void CHelp::SetHook(Hook hook)
{
    TheHook() = std::move(hook);
}

QString CHelp::TopicPath(const QString& strTopic, const QString& strProgramFolder)
{
    // A topic is a page of the help folder, never a path that leads out of it.
    if (strTopic.isEmpty() || strTopic.contains(u'/') || strTopic == u".."_s)
        return {};
    const QDir program(strProgramFolder);
    for (const QString& strFolder : {u"help"_s, u"../share/zettra-reader/help"_s}) {
        const QFileInfo page(program.filePath(strFolder + u'/' + strTopic));
        if (page.isFile())
            return QDir::cleanPath(page.absoluteFilePath());
    }
    return {};
}

bool CHelp::ShowTopic(const QString& strTopic)
{
    bool bShown = false;
    if (const Hook& hook = TheHook()) {
        bShown = hook(strTopic);
    } else {
        const QString strPath = TopicPath(strTopic, QCoreApplication::applicationDirPath());
        bShown = !strPath.isEmpty() && CShellOpen::Open(QUrl::fromLocalFile(strPath).toString());
    }
    if (!bShown)
        CMessageBox::Show(CStringTable::LoadString(IDS_HELP_FAILED), CMessageBox::EIcon::Exclamation);
    return bShown;
}
