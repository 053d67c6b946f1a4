/*
 * Routes every help request. ShowTopic hands the topic to an installed hook, or else finds the
 * topic's file under the program folder and gives it to the viewer or the desktop; any failure
 * shows a message. Widgets name their page in a dynamic property, and TopicFor searches up through
 * the parents for it. Two application-wide event filters call ShowTopic: InstallHelpKey installs
 * one, for F1, only once. EnterContextHelp creates the other, which serves one click and then
 * removes itself.
 */
#include "frames/base/CHelp.h"

#include "database/CMessageBox.h"
#include "frames/base/CHelpTopics.h"
#include "resources/CStringTable.h"
#include "views/core/CShellOpen.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QUrl>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

constexpr const char* TopicProperty = "helpTopic";

CHelp::Hook& TheHook()
{
    static CHelp::Hook hook;
    return hook;
}

CHelp::Viewer& TheViewer()
{
    static CHelp::Viewer viewer;
    return viewer;
}

bool IsHelpKey(const QEvent* pEvent)
{
    const auto* pKey = static_cast<const QKeyEvent*>(pEvent);
    return pKey->key() == Qt::Key_F1 && pKey->modifiers() == Qt::NoModifier;
}

// F1 anywhere opens the page of what has the focus. It goes ahead of the shortcuts: the key of the
// help topics in the main window's table would otherwise always open the contents.
class CHelpKeyFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        const QEvent::Type type = pEvent->type();
        // Only F1 without modifiers, sent to a widget, is handled; every other event passes on
        // untouched.
        if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !pWatched->isWidgetType()
            || !IsHelpKey(pEvent))
            return false;
        if (type == QEvent::ShortcutOverride) {
            // Taken here, so that the key arrives as a key press and is no shortcut.
            pEvent->accept();
            return true;
        }
        CHelp::ShowTopic(CHelp::TopicFor(static_cast<QWidget*>(pWatched)));
        return true;
    }
};

} // namespace

void CHelp::SetHook(Hook hook)
{
    TheHook() = std::move(hook);
}

void CHelp::SetViewer(Viewer viewer)
{
    TheViewer() = std::move(viewer);
}

QString CHelp::TopicPath(const QString& strTopic, const QString& strProgramFolder)
{
    // A topic is a page of the help folder, never a path that leads out of it.
    if (strTopic.isEmpty() || strTopic.contains(u'/') || strTopic == u".."_s)
        return {};
    const QDir program(strProgramFolder);
    // The folders are tried in order and the first existing file wins; cleanPath removes the ".."
    // of the second folder from the result.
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
    // A hook decides alone: no file lookup happens, and its false still brings up the failure
    // message.
    if (const Hook& hook = TheHook()) {
        bShown = hook(strTopic);
    } else {
        const QString strPath = TopicPath(strTopic, QCoreApplication::applicationDirPath());
        if (strPath.isEmpty())
            bShown = false;
        else if (const Viewer& viewer = TheViewer())
            bShown = viewer(strPath);
        else
            bShown = CShellOpen::Open(QUrl::fromLocalFile(strPath).toString());
    }
    if (!bShown)
        CMessageBox::Show(CStringTable::LoadString(IDS_HELP_FAILED), CMessageBox::EIcon::Exclamation);
    return bShown;
}

void CHelp::SetTopic(QObject* pObject, const QString& strTopic)
{
    pObject->setProperty(TopicProperty, strTopic);
}

QString CHelp::TopicFor(const QWidget* pWidget)
{
    // A null widget, or a chain with no topic, ends at the contents page.
    for (; pWidget; pWidget = pWidget->parentWidget()) {
        const QString strTopic = pWidget->property(TopicProperty).toString();
        if (!strTopic.isEmpty())
            return strTopic;
    }
    return HelpTopic::Index;
}

namespace {

// Takes the next click in any window of the program for the help; gone with that click or Escape.
class CContextHelpFilter : public QObject
{
public:
    CContextHelpFilter()
        : QObject(qApp)
    {
        QApplication::setOverrideCursor(Qt::WhatsThisCursor);
        qApp->installEventFilter(this);
    }
    ~CContextHelpFilter() override { QApplication::restoreOverrideCursor(); }

    // Holds the one active filter; EnterContextHelp creates a new one only while this is null.
    static CContextHelpFilter*& Current()
    {
        static CContextHelpFilter* pCurrent = nullptr;
        return pCurrent;
    }

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        switch (pEvent->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const QWidget* pWidget = pWatched->isWidgetType() ? static_cast<QWidget*>(pWatched) : nullptr;
            if (!pWidget)
                return false;
            // The topic is read before End, because End schedules this object's deletion; the
            // press is swallowed, so the click itself does nothing.
            const QString strTopic = CHelp::TopicFor(pWidget);
            End();
            CHelp::ShowTopic(strTopic);
            return true;
        }
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            // Releases and moves that reach widgets are swallowed too, so no widget sees the rest
            // of the click.
            return pWatched->isWidgetType();
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Escape) {
                End();
                return true;
            }
            return false;
        // Switching to another program ends the mode; the event still passes on.
        case QEvent::ApplicationDeactivate:
            End();
            return false;
        default:
            return false;
        }
    }

    void End()
    {
        // Current is cleared so that a later EnterContextHelp can start again. Deletion is
        // deferred because this may run inside eventFilter, and the destructor restores the
        // cursor.
        qApp->removeEventFilter(this);
        Current() = nullptr;
        deleteLater();
    }
};

} // namespace

void CHelp::EnterContextHelp()
{
    if (!CContextHelpFilter::Current())
        CContextHelpFilter::Current() = new CContextHelpFilter;
}

bool CHelp::InContextHelp()
{
    return CContextHelpFilter::Current() != nullptr;
}

void CHelp::InstallHelpKey()
{
    // The static pointer makes repeated calls install only one filter, which is owned by the
    // application.
    static CHelpKeyFilter* pFilter = nullptr;
    if (pFilter)
        return;
    pFilter = new CHelpKeyFilter(qApp);
    qApp->installEventFilter(pFilter);
}
