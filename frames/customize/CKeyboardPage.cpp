/*
 * Lets the reader pick a command by category and list, shows that command's keys from
 * CCommandBars, and records a new key to assign. A change of category refills the commands, and a
 * change of command refills the keys. Each refill ends in UpdateState, which names the recorded
 * key's current owner and enables the buttons. KeysChanged from the bars also refills the keys, so
 * neither assign nor remove refreshes the list itself. The recorded key lives in m_newKey;
 * SetNewKey trims it to its last combination, and an assignment clears it.
 */
#include "frames/customize/CKeyboardPage.h"

#include "database/CMessageBox.h"
#include "frames/customize/CCommandBars.h"
#include "frames/customize/CCustomizeDlg.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CKeyboardPage::CKeyboardPage(CCommandBars* pBars, QWidget* pParent)
    : QWidget(pParent)
    , m_pBars(pBars)
    , m_categories(CCommandCategories::ForKeyboard())
{
    setObjectName(u"KeyboardPage"_s);
    m_pCategory = new QComboBox(this);
    m_pCategory->setObjectName(u"Category"_s);
    for (const auto& category : std::as_const(m_categories))
        m_pCategory->addItem(category.strTitle);
    m_pCommands = new QListWidget(this);
    m_pCommands->setObjectName(u"Commands"_s);
    m_pKeys = new QListWidget(this);
    m_pKeys->setObjectName(u"CurrentKeys"_s);
    m_pNewKey = new QKeySequenceEdit(this);
    m_pNewKey->setObjectName(u"NewKey"_s);
    m_pAssignedTo = new QLabel(this);
    m_pAssignedTo->setObjectName(u"AssignedTo"_s);
    m_pAssign = CCustomizeDlg::MakeButton(this, 65, u"Assign"_s);
    m_pRemove = CCustomizeDlg::MakeButton(this, 66, u"Remove"_s);
    m_pResetAll = CCustomizeDlg::MakeButton(this, 67, u"ResetAll"_s);

    const auto label = [this](int nText, QWidget* pBuddy) {
        auto* pLabel = new QLabel(CCustomizeDlg::Text(nText), this);
        pLabel->setBuddy(pBuddy);
        return pLabel;
    };
    auto* pLeft = new QVBoxLayout;
    pLeft->addWidget(label(60, m_pCategory));
    pLeft->addWidget(m_pCategory);
    pLeft->addWidget(label(61, m_pCommands));
    pLeft->addWidget(m_pCommands, 1);
    auto* pRight = new QVBoxLayout;
    pRight->addWidget(label(62, m_pKeys));
    pRight->addWidget(m_pKeys, 1);
    pRight->addWidget(label(63, m_pNewKey));
    pRight->addWidget(m_pNewKey);
    pRight->addWidget(m_pAssignedTo);
    auto* pButtons = new QHBoxLayout;
    for (QPushButton* pButton : {m_pAssign, m_pRemove, m_pResetAll})
        pButtons->addWidget(pButton);
    pRight->addLayout(pButtons);
    auto* pLayout = new QHBoxLayout(this);
    pLayout->addLayout(pLeft, 1);
    pLayout->addLayout(pRight, 1);

    connect(m_pCategory, &QComboBox::currentIndexChanged, this, &CKeyboardPage::FillCommands);
    connect(m_pCommands, &QListWidget::currentRowChanged, this, &CKeyboardPage::FillKeys);
    connect(m_pKeys, &QListWidget::currentRowChanged, this, &CKeyboardPage::UpdateState);
    // Empty sequences and the key already recorded are ignored. This also stops the setKeySequence
    // call in SetNewKey from coming back here.
    connect(m_pNewKey, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence& key) {
        if (key.isEmpty() || key == m_newKey)
            return;
        SetNewKey(key);
    });
    // The field tells of its key only when the reader stops typing; the page names the command that has
    // it as soon as it is pressed.
    m_pNewKey->installEventFilter(this);
    connect(m_pAssign, &QPushButton::clicked, this, &CKeyboardPage::OnAssign);
    connect(m_pRemove, &QPushButton::clicked, this, &CKeyboardPage::OnRemove);
    connect(m_pResetAll, &QPushButton::clicked, this, &CKeyboardPage::OnResetAll);
    connect(m_pBars, &CCommandBars::KeysChanged, this, &CKeyboardPage::FillKeys);
    // The combo box chose its first item while the first addItem ran, before the connection
    // existed, so the first fill is called directly.
    FillCommands();
}

bool CKeyboardPage::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pNewKey && pEvent->type() == QEvent::KeyPress) {
        // Queued, so the check runs after the field has handled the press and its sequence holds
        // the new key.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_pNewKey->keySequence().isEmpty() && m_pNewKey->keySequence() != m_newKey)
                    SetNewKey(m_pNewKey->keySequence());
            },
            Qt::QueuedConnection);
    }
    // Returns false, so the field still receives every key.
    return false;
}

void CKeyboardPage::SelectCategory(int nIndex)
{
    m_pCategory->setCurrentIndex(nIndex);
}

void CKeyboardPage::FillCommands()
{
    m_pCommands->clear();
    const int nIndex = m_pCategory->currentIndex();
    // The index is -1 when the combo box is empty; the list then stays empty.
    if (nIndex >= 0 && nIndex < m_categories.size()) {
        for (int nId : m_categories.at(nIndex).commands) {
            auto* pItem = new QListWidgetItem(CCommandCategories::CommandText(nId), m_pCommands);
            pItem->setData(Qt::UserRole, nId);
        }
    }
    // After clear() no row is current, so row 0 emits the signal and fills the keys. In an empty
    // list no row becomes current, and the explicit FillKeys clears the keys instead.
    m_pCommands->setCurrentRow(0);
    FillKeys();
}

// Finds the first category, in list order, that holds nId. A command from a top-level menu is
// therefore found in that menu's category before the all-commands category at the end. Returns
// false when no category has the id.
bool CKeyboardPage::SelectCommand(int nId)
{
    for (int nCategory = 0; nCategory < m_categories.size(); ++nCategory) {
        // Index in the category equals the row, because FillCommands adds the ids in the same
        // order.
        const int nRow = int(m_categories.at(nCategory).commands.indexOf(nId));
        if (nRow < 0)
            continue;
        // A change of category refills the commands list at once, before the row is set.
        if (m_pCategory->currentIndex() != nCategory)
            m_pCategory->setCurrentIndex(nCategory);
        m_pCommands->setCurrentRow(nRow);
        return true;
    }
    return false;
}

int CKeyboardPage::SelectedCommand() const
{
    const QListWidgetItem* pItem = m_pCommands->currentItem();
    // 0 means no command everywhere on this page.
    return pItem ? pItem->data(Qt::UserRole).toInt() : 0;
}

void CKeyboardPage::FillKeys()
{
    m_pKeys->clear();
    for (const QKeySequence& key : m_pBars->Keys(SelectedCommand()))
        m_pKeys->addItem(key.toString(QKeySequence::NativeText));
    // Selecting the first key keeps Remove enabled whenever the command has a key.
    m_pKeys->setCurrentRow(0);
    UpdateState();
}

QStringList CKeyboardPage::CurrentKeys() const
{
    QStringList keys;
    for (int i = 0; i < m_pKeys->count(); ++i)
        keys.append(m_pKeys->item(i)->text());
    return keys;
}

void CKeyboardPage::SetNewKey(const QKeySequence& key)
{
    // One combination per key, as the accelerator table has them: the field appends what is typed, and
    // the newest combination is the one meant.
    m_newKey = key.isEmpty() ? QKeySequence() : QKeySequence(key[key.count() - 1]);
    // Set only when different, so the field's change signal does not loop.
    if (m_pNewKey->keySequence() != m_newKey)
        m_pNewKey->setKeySequence(m_newKey);
    UpdateState();
}

QString CKeyboardPage::AssignedTo() const
{
    return m_pAssignedTo->text();
}

void CKeyboardPage::UpdateState()
{
    const int nOwner = m_pBars->CommandForKey(m_newKey);
    QString strOwner;
    if (nOwner != 0) {
        strOwner = CCommandCategories::CommandText(nOwner);
        // A command missing from the menus falls back to the text of its action, without the '&'.
        if (strOwner.isEmpty())
            strOwner = QString(m_pBars->Action(nOwner)->text()).remove(u'&');
    }
    m_pAssignedTo->setText(
        m_newKey.isEmpty() ? QString() : CCustomizeDlg::Text(64).arg(nOwner ? strOwner : CCustomizeDlg::Text(68)));
    // Assign needs a selected command and a recorded key that command does not already have.
    m_pAssign->setEnabled(SelectedCommand() != 0 && !m_newKey.isEmpty() && nOwner != SelectedCommand());
    m_pRemove->setEnabled(m_pKeys->currentRow() >= 0);
}

bool CKeyboardPage::OnAssign()
{
    const int nId = SelectedCommand();
    // The button's conditions are checked again, since this is also called directly.
    if (nId == 0 || m_newKey.isEmpty() || m_pBars->CommandForKey(m_newKey) == nId)
        return false;
    m_pBars->AssignKey(nId, m_newKey);
    // Clears the recorded key and the field; SetNewKey then runs UpdateState.
    SetNewKey(QKeySequence());
    return true;
}

bool CKeyboardPage::OnRemove()
{
    const int nRow = m_pKeys->currentRow();
    // The keys are read again from the bars. Their order matches the rows FillKeys made from the
    // same call.
    const QList<QKeySequence> keys = m_pBars->Keys(SelectedCommand());
    return nRow >= 0 && nRow < keys.size() && m_pBars->RemoveKey(SelectedCommand(), keys.at(nRow));
}

bool CKeyboardPage::OnResetAll()
{
    if (CMessageBox::Show(CCustomizeDlg::Text(69), CMessageBox::EIcon::Question, CMessageBox::EButtons::YesNo)
        != CMessageBox::EResult::Yes)
        return false;
    m_pBars->ResetKeys();
    // After the reset the recorded key may have another owner, so the label and buttons are
    // recomputed.
    UpdateState();
    return true;
}
