#pragma once

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

// The page "Anlagen" of the options: the folder mapping through which attachments with Windows paths
// are found on this computer, shown as a list and edited in the dialog "Ordnerzuordnung". The dialog
// keeps what it changed itself, so the page has nothing to apply.
class COptionsAttachmentsPage : public QWidget
{
    Q_OBJECT

public:
    explicit COptionsAttachmentsPage(QWidget* pParent = nullptr);

    static QString Title();

    QListWidget* Pairs() const { return m_pPairs; }
    QPushButton* EditButton() const { return m_pEdit; }

    // Opens the dialog "Ordnerzuordnung"; the list shows the pairs it left in the settings.
    void OnEdit();
    // The list from the settings.
    void Fill();

private:
    QListWidget* m_pPairs;
    QPushButton* m_pEdit;
};
