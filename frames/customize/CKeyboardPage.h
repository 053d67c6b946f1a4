#pragma once

#include "frames/customize/CCommandCategories.h"

#include <QKeySequence>
#include <QWidget>

class CCommandBars;
class QComboBox;
class QKeySequenceEdit;
class QLabel;
class QListWidget;
class QPushButton;

// The page "Tastatur": a command of the database menu, its keys, a field that records a new key and
// tells which command has it now, assign, remove and reset all.
class CKeyboardPage : public QWidget
{
    Q_OBJECT

public:
    CKeyboardPage(CCommandBars* pBars, QWidget* pParent);

    void SelectCategory(int nIndex);
    bool SelectCommand(int nId);
    int SelectedCommand() const;
    // The key as the recording field took it; only its last combination counts.
    void SetNewKey(const QKeySequence& key);
    QKeySequence NewKey() const { return m_newKey; }
    // "Derzeit zugewiesen an: ..." for the new key, empty when no command has it.
    QString AssignedTo() const;
    QStringList CurrentKeys() const;

    bool OnAssign();
    bool OnRemove();
    bool OnResetAll();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void FillCommands();
    void FillKeys();
    void UpdateState();

    CCommandBars* m_pBars;
    QList<CCommandCategories::CCategory> m_categories;
    QComboBox* m_pCategory;
    QListWidget* m_pCommands;
    QListWidget* m_pKeys;
    QKeySequenceEdit* m_pNewKey;
    QLabel* m_pAssignedTo;
    QPushButton* m_pAssign;
    QPushButton* m_pRemove;
    QPushButton* m_pResetAll;
    QKeySequence m_newKey;
};
