#pragma once

// The base of the tests that work in database windows: a shown main window per test function, the
// recording message sinks, private settings, and the documents opened into the window.

#include "database/CReaderDoc.h"
#include "frames/CChildFrame.h"
#include "frames/CMainFrame.h"
#include "tests/frames/CFrameFixture.h"
#include "tests/support/CRecordingSinks.h"

#include <QObject>
#include <QTest>

#include <memory>
#include <vector>

class CWindowTestBase : public QObject
{
protected:
    // For init(): false when the main window does not come up.
    bool InitWindow()
    {
        CQtWarnings::FailOnWarnings();
        m_fixture.FreshSettings();
        m_pSinks = std::make_unique<CRecordingSinks>();
        m_pFrame = std::make_unique<CMainFrame>(nullptr, m_fixture.ProgramFolder());
        m_pFrame->resize(1000, 700);
        m_pFrame->show();
        return QTest::qWaitForWindowActive(m_pFrame.get());
    }

    // For cleanup(): false when a message box was shown that the test did not take.
    bool CleanupWindow()
    {
        m_pFrame.reset();
        m_documents.clear();
        const bool bQuiet = m_pSinks->messages.isEmpty();
        m_pSinks.reset();
        return bQuiet;
    }

    // Opens the database into a new window of the main window; null when it cannot be opened.
    CChildFrame* OpenWindow(const QString& strPath)
    {
        auto pDocument = std::make_unique<CReaderDoc>();
        if (!pDocument->OnOpenDocument(strPath))
            return nullptr;
        CChildFrame* pFrame = m_pFrame->CreateChildFrame(pDocument.get());
        m_documents.push_back(std::move(pDocument));
        return pFrame;
    }

    CFrameFixture m_fixture;
    std::unique_ptr<CRecordingSinks> m_pSinks;
    std::unique_ptr<CMainFrame> m_pFrame;
    std::vector<std::unique_ptr<CReaderDoc>> m_documents;
};
