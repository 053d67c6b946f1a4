#pragma once

// What the window tests share: a private settings file per test function, a program folder with a
// banner picture, and small card databases written on demand.

#include "app/core/CSettings.h"
#include "tests/support/CCardDbBuilder.h"
#include "tests/support/CQtWarnings.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class CFrameFixture
{
public:
    CFrameFixture()
    {
        QImage banner(30, 200, QImage::Format_RGB32);
        banner.fill(QColor(20, 60, 140));
        banner.save(m_dir.filePath(QStringLiteral("banner.jpg")));
    }

    // Sends a key the test library cannot type (application keys such as Back or Search).
    static void SendKey(QWidget* pWidget, int nKey)
    {
        QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, nKey, Qt::NoModifier);
        QApplication::sendEvent(pWidget, &press);
        QApplication::sendEvent(pWidget, &release);
    }

    // A fresh, empty settings file for every call; all CSettings use it from now on.
    void FreshSettings()
    {
        m_strSettings = m_dir.filePath(QStringLiteral("settings%1.ini").arg(++m_nSettings));
        CSettings::UseFile(m_strSettings);
    }
    const QString& SettingsFile() const { return m_strSettings; }

    QString ProgramFolder() const { return m_dir.path(); }

    static CCardDbBuilder SmallTree(const QString& strRootTitle = QStringLiteral("Root"))
    {
        CCardDbBuilder db;
        db.Folder(QStringLiteral("R"), {}, strRootTitle)
            .Folder(QStringLiteral("A"), QStringLiteral("R"), QStringLiteral("Arbeit"), 1)
            .Card(QStringLiteral("a1"), QStringLiteral("A"), QStringLiteral("Eins"), 1)
            .Card(QStringLiteral("c"), QStringLiteral("R"), QStringLiteral("Karte"), 2)
            .Property(QStringLiteral("Version"), QStringLiteral("4.0.0.0"))
            .Property(QStringLiteral("BaseDir"), QString());
        return db;
    }

    // Writes a small database under this name in the fixture folder and returns its path.
    QString Database(const QString& strName, const CCardDbBuilder& db = SmallTree()) const
    {
        const QString strPath = m_dir.filePath(strName);
        return db.Write(strPath) ? strPath : QString();
    }

private:
    QTemporaryDir m_dir;
    QString m_strSettings;
    int m_nSettings = 0;
};
