#include "views/core/CLinkOpener.h"

#include "database/CCardDatabase.h"
#include "database/CMessageBox.h"
#include "database/CWaitCursor.h"
#include "database/jet/NativePath.h"
#include "resources/CStringTable.h"
#include "views/core/CAttachmentInfo.h"
#include "views/core/CLinkPolicy.h"
#include "views/core/CShellOpen.h"

namespace {

constexpr int IDS_ATTACHMENT_IS_PROGRAM = 171;
constexpr int IDS_OTHER_PROGRAM = 177;
constexpr int IDS_LINK_IS_PROGRAM = 178;

// "Nein" is the default: Enter, and the command-line tool, open nothing. The card view asks under its
// wait cursor, which the question must not show.
bool ReaderSaysYes(const QString& strQuestion)
{
    const CWaitCursor::CSuspend suspend;
    return CMessageBox::AskSecondDefault(strQuestion, CMessageBox::EIcon::Exclamation, CMessageBox::EButtons::YesNo)
        == CMessageBox::EResult::Yes;
}

// An address as the question shows it: a line break in it cannot make up lines of the question.
QString Shown(QString strAddress)
{
    for (QChar& ch : strAddress) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            ch = QChar::ReplacementCharacter;
    }
    return strAddress;
}

} // namespace

bool CLinkOpener::Open(const QString& strTarget, CCardDatabase* pDatabase, EFrom eFrom)
{
    const CLinkPolicy::SLink link = CLinkPolicy::Classify(strTarget);
    switch (link.eKind) {
    case CLinkPolicy::EKind::Web:
    case CLinkPolicy::EKind::Mail:
        return CShellOpen::Open(strTarget);
    case CLinkPolicy::EKind::File:
        // The desktop would open a file address without the question a program needs.
        return !link.strPath.isEmpty() && OpenFile(link.strPath, pDatabase, eFrom);
    case CLinkPolicy::EKind::Other:
        if (!ReaderSaysYes(CStringTable::LoadString(IDS_OTHER_PROGRAM).arg(link.strScheme, Shown(strTarget))))
            return false;
        return CShellOpen::Open(strTarget);
    case CLinkPolicy::EKind::Script:
    case CLinkPolicy::EKind::Entry:
    case CLinkPolicy::EKind::None:
        break;
    }
    return false;
}

bool CLinkOpener::OpenFile(const QString& strPath, CCardDatabase* pDatabase, EFrom eFrom)
{
    // Only a relative path needs the base folder, which is read anew: it may have changed since the list
    // was filled.
    QString strBaseDir;
    bool bHaveBaseDir = false;
    if (!strPath.startsWith(u'/') && !AttachmentInfo::IsWindowsAbsolute(strPath))
        bHaveBaseDir = pDatabase && pDatabase->GetBaseDir(strBaseDir, false);
    QString strResolved;
    if (!AttachmentInfo::ResolvePath(strPath, strBaseDir, bHaveBaseDir, CPathMap::Load(), strResolved)
        || !NativePath::Exists(strResolved))
        return false;
    // A database may come from anyone: a program in it is never started on a double-click alone.
    if (AttachmentInfo::IsProgram(strResolved)) {
        const int nQuestion = eFrom == EFrom::Card ? IDS_LINK_IS_PROGRAM : IDS_ATTACHMENT_IS_PROGRAM;
        if (!ReaderSaysYes(CStringTable::LoadString(nQuestion).arg(NativePath::ForDisplay(strResolved))))
            return false;
    }
    // As a file URL of the name's bytes, so that a name that is no UTF-8 reaches the desktop unchanged.
    QByteArray baUrl = QByteArrayLiteral("file://");
    baUrl += NativePath::Encode(strResolved).toPercentEncoding("/");
    return CShellOpen::Open(QString::fromLatin1(baUrl));
}
