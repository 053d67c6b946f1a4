#pragma once

#include <QWidget>

class CCommandBars;
class QListWidget;
class QPushButton;
class QToolBar;

// The page "Symbolleisten": the menu bar, always shown, and the toolbars with a check box each (shown or
// hidden); new, rename, delete (the reader's own bars) and reset (the built-in ones and the menu bar).
class CToolbarsPage : public QWidget
{
    Q_OBJECT

public:
    CToolbarsPage(CCommandBars* pBars, QWidget* pParent);

    QListWidget* List() const { return m_pList; }
    QToolBar* SelectedToolbar() const;
    bool IsMenuBarSelected() const;
    void SelectToolbar(const QToolBar* pBar);

    // The buttons' work; the names are asked through CTextPrompt, the questions through CMessageBox.
    QToolBar* OnNew();
    bool OnRename();
    bool OnDelete();
    bool OnReset();

private:
    void Fill();
    void UpdateButtons();

    CCommandBars* m_pBars;
    QListWidget* m_pList;
    QPushButton* m_pNew;
    QPushButton* m_pRename;
    QPushButton* m_pDelete;
    QPushButton* m_pReset;
    bool m_bFilling = false;
};
