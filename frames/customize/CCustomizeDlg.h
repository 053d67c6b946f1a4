#pragma once

#include <QDialog>

class CCommandBars;
class CCommandsPage;
class CCustomizeOptionsPage;
class CKeyboardPage;
class CToolbarEditor;
class CToolbarsPage;
class QMainWindow;
class QPushButton;
class QTabWidget;

// The customize sheet of the command bars ("Anpassen"): toolbars, commands, keyboard and options.
// Every change takes effect at once, as in the classic sheets; closing keeps it. While the sheet is open,
// the toolbars of the window are in customize mode (CToolbarEditor).
class CCustomizeDlg : public QDialog
{
    Q_OBJECT

public:
    // The texts of the sheet are those of dialog resource IDD.
    static constexpr int IDD = 35001;
    // Text nControl of the sheet, for its pages too.
    static QString Text(int nControl);
    // A button of a page: text nText, named strName for tests.
    static QPushButton* MakeButton(QWidget* pParent, int nText, const QString& strName);

    CCustomizeDlg(CCommandBars* pBars, QWidget* pParent);
    ~CCustomizeDlg() override;

    // Shows the sheet and waits until it closes. It keeps the reader out of the rest of the window as a
    // modal sheet does, but leaves the toolbars open to dragging; nothing runs a command meanwhile.
    int ExecBesideBars(QMainWindow* pFrame);

    QTabWidget* Pages() const { return m_pPages; }
    CToolbarsPage* ToolbarsPage() const { return m_pToolbars; }
    CCommandsPage* CommandsPage() const { return m_pCommands; }
    CKeyboardPage* KeyboardPage() const { return m_pKeyboard; }
    CCustomizeOptionsPage* OptionsPage() const { return m_pOptions; }
    CToolbarEditor* Editor() const { return m_pEditor; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QMainWindow* m_pBesideFrame = nullptr;
    QTabWidget* m_pPages;
    CToolbarsPage* m_pToolbars;
    CCommandsPage* m_pCommands;
    CKeyboardPage* m_pKeyboard;
    CCustomizeOptionsPage* m_pOptions;
    CToolbarEditor* m_pEditor;
};
