#include "search/CSearchView.h"

#include "app/core/CSettings.h"
#include "database/CCardDatabase.h"
#include "database/CReaderDoc.h"
#include "frames/base/CHelp.h"
#include "frames/base/CHelpTopics.h"
#include "frames/base/CHotTrackDelegate.h"
#include "frames/base/IEntryWindow.h"
#include "properties/core/CNumberFormat.h"
#include "resources/CStringTable.h"
#include "search/CSearchResultModel.h"
#include "search/core/CSearchParam.h"
#include "search/core/CSearchRun.h"
#include "search/core/SearchEntries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Margin between the controls that follow the pane's size and its edges.
constexpr int Margin = 6;

} // namespace

CSearchView::CSearchView(CReaderDoc* pDocument, QWidget* pParent)
    : CPaneView(pDocument, pParent)
{
    setObjectName(u"CSearchView"_s);
    CHelp::SetTopic(this, HelpTopic::Search);
    // The form is drawn on the window colour, its labels and boxes transparently on top.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    CreateControls();
    setFocusProxy(m_pPhraseBox);

    m_pTypingTimer = new QTimer(this);
    m_pTypingTimer->setSingleShot(true);
    m_pTypingTimer->setInterval(TypingPause);
    connect(m_pTypingTimer, &QTimer::timeout, this, &CSearchView::BeginSearch);
    m_pSliceTimer = new QTimer(this);
    m_pSliceTimer->setSingleShot(true);
    m_pSliceTimer->setInterval(0);
    connect(m_pSliceTimer, &QTimer::timeout, this, &CSearchView::RunSlice);
    // A closed document has let go of its database, which a running search reads.
    if (pDocument)
        connect(pDocument, &CDocument::Closed, this, &CSearchView::StopSearch);
}

CSearchView::~CSearchView()
{
    StopSearch();
    // The controls go after this object is gone; the focus leaving the phrase box on the way makes the
    // box report a choice, which must not reach a half-destroyed view.
    for (QObject* pChild : findChildren<QObject*>()) {
        pChild->disconnect(this);
        pChild->removeEventFilter(this);
    }
}

void CSearchView::CreateControls()
{
    m_pLabel = new QLabel(CStringTable::DialogText(IDD, -1), this);
    m_pLabel->setObjectName(u"Label"_s);

    m_pPhraseBox = new QComboBox(this);
    m_pPhraseBox->setObjectName(u"Phrase"_s);
    m_pPhraseBox->setEditable(true);
    m_pPhraseBox->setInsertPolicy(QComboBox::NoInsert);
    m_pPhraseBox->setMaxVisibleItems(CSettings::MaxPhrases);
    // Completion is our own (first item that begins with the typed text), so the box's goes.
    m_pPhraseBox->setCompleter(nullptr);
    m_pPhraseBox->installEventFilter(this);
    m_pLabel->setBuddy(m_pPhraseBox);

    m_pIncremental = new QCheckBox(CStringTable::DialogText(IDD, IDC_INCREMENTAL), this);
    m_pIncremental->setObjectName(u"Incremental"_s);
    m_pTitlesOnly = new QCheckBox(CStringTable::DialogText(IDD, IDC_TITLES_ONLY), this);
    m_pTitlesOnly->setObjectName(u"TitlesOnly"_s);

    m_pStartButton = new QPushButton(CStringTable::DialogText(IDD, IDC_START), this);
    m_pStartButton->setObjectName(u"Start"_s);
    m_pStartButton->setDefault(true);

    m_pModel = new CSearchResultModel(GetDocument(), this);
    m_pResultList = new QTreeView(this);
    m_pResultList->setObjectName(u"Results"_s);
    m_pResultList->setModel(m_pModel);
    m_pResultList->setRootIsDecorated(false);
    m_pResultList->setItemsExpandable(false);
    m_pResultList->setUniformRowHeights(true);
    m_pResultList->setAllColumnsShowFocus(true);
    m_pResultList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pResultList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pResultList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pResultList->setTextElideMode(Qt::ElideRight);
    m_pResultList->setItemDelegate(new CHotTrackDelegate(m_pResultList));
    m_pResultList->setMouseTracking(true);
    m_pResultList->viewport()->setAttribute(Qt::WA_Hover);
    m_pResultList->viewport()->installEventFilter(this);
    m_pResultList->header()->setSectionsClickable(false);
    m_pResultList->header()->setSectionsMovable(false);
    m_pResultList->header()->setStretchLastSection(false);
    m_pResultList->setColumnWidth(CSearchResultModel::ColumnTitle, 196);
    m_pResultList->setColumnWidth(CSearchResultModel::ColumnFolder, 320);
    // The picked hit stays marked while the reader works elsewhere.
    QPalette palette = m_pResultList->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    m_pResultList->setPalette(palette);

    m_pStatusLine = new QLabel(this);
    m_pStatusLine->setObjectName(u"Status"_s);
    m_pStatusLine->setTextFormat(Qt::PlainText);

    // Tab order as in the form.
    setTabOrder(m_pPhraseBox, m_pIncremental);
    setTabOrder(m_pIncremental, m_pTitlesOnly);
    setTabOrder(m_pTitlesOnly, m_pStartButton);
    setTabOrder(m_pStartButton, m_pResultList);

    // The form's places, in dialog units of its font.
    m_pLabel->setGeometry(DluX(5), DluY(5), DluX(40), DluY(8));
    m_pLabel->adjustSize();
    m_pLabel->move(DluX(5), DluY(5));
    m_pPhraseBox->setGeometry(DluX(5), DluY(15), DluX(204), m_pPhraseBox->sizeHint().height());
    m_pIncremental->setGeometry(DluX(5), DluY(30), std::max(DluX(55), m_pIncremental->sizeHint().width()),
                                std::max(DluY(10), m_pIncremental->sizeHint().height()));
    m_pTitlesOnly->setGeometry(DluX(5), DluY(45), std::max(DluX(43), m_pTitlesOnly->sizeHint().width()),
                               std::max(DluY(10), m_pTitlesOnly->sizeHint().height()));
    m_pStartButton->setGeometry(DluX(160), DluY(30), std::max(DluX(50), m_pStartButton->sizeHint().width()),
                                std::max(DluY(14), m_pStartButton->sizeHint().height()));
    m_pResultList->setGeometry(DluX(5), DluY(60), DluX(205), DluY(90));
    m_pStatusLine->setGeometry(DluX(6), DluY(156), DluX(204), std::max(DluY(8), m_pStatusLine->sizeHint().height()));
    resize(DluX(216), DluY(166));

    connect(m_pStartButton, &QPushButton::clicked, this, &CSearchView::StartSearch);
    connect(m_pPhraseBox->lineEdit(), &QLineEdit::textEdited, this, &CSearchView::OnPhraseEdited);
    connect(m_pPhraseBox, &QComboBox::activated, this, &CSearchView::OnPhraseChosen);
    connect(m_pIncremental, &QCheckBox::clicked, this, &CSearchView::OnIncrementalClicked);
    connect(m_pTitlesOnly, &QCheckBox::clicked, this, &CSearchView::OnTitlesOnlyClicked);
    connect(m_pResultList->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CSearchView::CheckPick);
    connect(m_pResultList->selectionModel(), &QItemSelectionModel::currentChanged, this, &CSearchView::CheckPick);
    connect(m_pModel, &QAbstractItemModel::modelReset, this, [this] { m_nPickedRow = -1; });
    // Rows that vanish in a refresh move the picked row; it stays picked.
    connect(m_pModel, &QAbstractItemModel::rowsRemoved, this, [this] {
        const QModelIndex current = m_pResultList->selectionModel()->currentIndex();
        const bool bSelected = current.isValid() && m_pResultList->selectionModel()->isRowSelected(current.row());
        m_nPickedRow = bSelected ? current.row() : -1;
    });
}

int CSearchView::DluX(int nUnits) const
{
    // The dialog base unit is the average width of the Latin letters of the form's font.
    const QFontMetrics metrics(font());
    const int nWidth = metrics.horizontalAdvance(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_s);
    const int nBase = (nWidth / 26 + 1) / 2;
    return nUnits * nBase / 4;
}

int CSearchView::DluY(int nUnits) const
{
    return nUnits * QFontMetrics(font()).height() / 8;
}

void CSearchView::resizeEvent(QResizeEvent* pEvent)
{
    CPaneView::resizeEvent(pEvent);
    LayoutControls(width(), height());
}

void CSearchView::LayoutControls(int cx, int cy)
{
    if (!m_pPhraseBox)
        return;
    QRect rc = m_pPhraseBox->geometry();
    rc.setRight(std::max(rc.left(), cx - Margin - 1));
    m_pPhraseBox->setGeometry(rc);

    // "Starten" stands at the right edge beside the options; where the pane is too narrow for both
    // side by side, it moves under them, and the hit list moves down with it.
    const int nOptionsRight = std::max(m_pIncremental->geometry().right(), m_pTitlesOnly->geometry().right());
    rc = m_pStartButton->geometry();
    rc.moveTop(DluY(30));
    rc.moveRight(cx - Margin - 1);
    if (rc.left() <= nOptionsRight + Margin) {
        rc.moveTop(m_pTitlesOnly->geometry().bottom() + 1 + Margin);
        if (rc.left() < m_pTitlesOnly->x())
            rc.moveLeft(m_pTitlesOnly->x());
    }
    m_pStartButton->setGeometry(rc);
    const int nListTop = std::max(DluY(60), rc.bottom() + 1 + Margin);

    // The status line keeps to the bottom edge, but never climbs into the form: in a pane too low for
    // both, the list gets no height.
    rc = m_pStatusLine->geometry();
    rc.setRight(std::max(rc.left(), cx - Margin - 1));
    rc.moveBottom(cy - Margin - 1);
    if (rc.top() < nListTop)
        rc.moveTop(nListTop);
    m_pStatusLine->setGeometry(rc);
    const int nStatusTop = rc.top();

    rc = m_pResultList->geometry();
    rc.setTop(nListTop);
    rc.setRight(std::max(rc.left(), cx - Margin - 1));
    rc.setBottom(std::max(nListTop - 1, nStatusTop - Margin - 1));
    m_pResultList->setGeometry(rc);

    ShowStatusText();
}

void CSearchView::OnInitialUpdate()
{
    UpdatePhraseHistory(QString());
    const CSettings settings;
    m_pTitlesOnly->setChecked(settings.GetTitlesOnly());
    m_pIncremental->setChecked(settings.GetIncremental());
    m_pStartButton->setEnabled(!m_pIncremental->isChecked());
    CPaneView::OnInitialUpdate();
    OnUpdate(nullptr, 0, nullptr);
}

void CSearchView::OnUpdate(IDocumentView* pSender, qint64 lHint, QObject* pHint)
{
    CPaneView::OnUpdate(pSender, lHint, pHint);
    UpdatePhraseHistory(QString());
    // The status line keeps its count: it tells what the search found, not what is left of it.
    m_pResultList->setUpdatesEnabled(false);
    m_pModel->Update();
    m_pResultList->setUpdatesEnabled(true);
    // A running search holds entries of the model that was just replaced: it starts again on the new one.
    if (m_pRun)
        BeginSearch();
}

void CSearchView::StartSearch()
{
    StopSearch();
    CSearchParam param;
    const QString strPhrase = m_pPhraseBox->lineEdit()->text();
    const bool bIncremental = m_pIncremental->isChecked();
    if (!bIncremental)
        UpdatePhraseHistory(strPhrase);
    param.m_lstTerms = CSearchParam::SplitPhrase(strPhrase);
    param.m_bTitlesOnly = m_pTitlesOnly->isChecked();

    CReaderDoc* pDocument = GetDocument();
    if (pDocument && pDocument->GetCardDatabase() && SearchEntries(*pDocument->GetCardDatabase(), param))
        ShowHits(param.m_arrResults);

    if (bIncremental)
        ReturnToPhrase();
}

bool CSearchView::IsSearchPending() const
{
    return m_pRun || m_pTypingTimer->isActive();
}

void CSearchView::BeginSearch()
{
    StopSearch();
    CReaderDoc* pDocument = GetDocument();
    if (!pDocument || !pDocument->GetCardDatabase())
        return;
    m_pRun = std::make_unique<CSearchRun>(*pDocument->GetCardDatabase(),
                                          CSearchParam::SplitPhrase(m_pPhraseBox->lineEdit()->text()),
                                          m_pTitlesOnly->isChecked());
    // A search of titles only is quick enough to be done at once.
    if (m_pTitlesOnly->isChecked())
        m_pRun->Step(QDeadlineTimer::Forever);
    RunSlice();
}

void CSearchView::RunSlice()
{
    if (!m_pRun)
        return;
    CReaderDoc* pDocument = GetDocument();
    if (!pDocument || pDocument->GetCardDatabase() != &m_pRun->Database()) {
        StopSearch();
        return;
    }
    // Held apart while it runs: a failure report waits in a message box, and a search begun meanwhile
    // replaces this one.
    const QPointer<CSearchView> pThis(this);
    std::unique_ptr<CSearchRun> pRun = std::move(m_pRun);
    const bool bWasRunning = pRun->State() == CSearchRun::EState::Running;
    const CSearchRun::EState state = pRun->Step(QDeadlineTimer(SliceTime), m_nSliceCards);
    if (!pThis || m_pRun)
        return;
    switch (state) {
    case CSearchRun::EState::Running:
        m_pRun = std::move(pRun);
        m_pSliceTimer->start();
        break;
    case CSearchRun::EState::Done:
        // Listing many hits takes about as long as a slice: the list comes in a slice of its own.
        if (bWasRunning) {
            m_pRun = std::move(pRun);
            m_pSliceTimer->start();
        } else {
            ShowHits(pRun->Results());
        }
        break;
    case CSearchRun::EState::Failed:
        break;
    }
}

void CSearchView::StopSearch()
{
    m_pTypingTimer->stop();
    m_pSliceTimer->stop();
    m_pRun.reset();
}

void CSearchView::ShowHits(const QList<CEntry*>& hits)
{
    m_pResultList->setUpdatesEnabled(false);
    m_pModel->SetHits(hits);
    m_pResultList->setUpdatesEnabled(true);
    QString strCount;
    if (CNumberFormat().Format(quint64(m_pModel->rowCount()), strCount))
        SetStatusText(CStringTable::LoadString(124).arg(strCount));
}

void CSearchView::ReturnToPhrase()
{
    QLineEdit* pEdit = m_pPhraseBox->lineEdit();
    const int nStart = pEdit->hasSelectedText() ? pEdit->selectionStart() : pEdit->cursorPosition();
    const int nEnd = pEdit->hasSelectedText() ? pEdit->selectionEnd() : nStart;
    m_pPhraseBox->setFocus(Qt::OtherFocusReason);
    // The end of the old selection is the anchor, its start the caret, as typing left them.
    if (nStart == nEnd)
        pEdit->setCursorPosition(nStart);
    else
        pEdit->setSelection(nEnd, nStart - nEnd);
}

void CSearchView::UpdatePhraseHistory(const QString& strPhrase)
{
    if (!strPhrase.isEmpty() && m_pPhraseBox->count() > 0
        && m_pPhraseBox->itemText(0).compare(strPhrase, Qt::CaseInsensitive) == 0)
        return;

    const int nSelected = m_pPhraseBox->currentIndex();
    const QString strSelected = nSelected >= 0 ? m_pPhraseBox->itemText(nSelected) : QString();
    // Rebuilding the list must not disturb what the reader is typing.
    QLineEdit* pEdit = m_pPhraseBox->lineEdit();
    const QString strText = pEdit->text();
    const int nCursor = pEdit->cursorPosition();
    const int nSelStart = pEdit->selectionStart();
    const int nSelLength = pEdit->selectedText().size();
    const bool bBackward = nSelStart >= 0 && nCursor == nSelStart;

    const QSignalBlocker blocker(m_pPhraseBox);
    m_pPhraseBox->setUpdatesEnabled(false);
    m_pPhraseBox->clear();
    // Reloaded from the settings each time, so that all database windows share one history.
    CSettings settings;
    for (const QString& strStored : settings.GetPhrases()) {
        if (!strStored.isEmpty())
            m_pPhraseBox->addItem(strStored);
    }
    if (!strPhrase.isEmpty()) {
        const int nFound = m_pPhraseBox->findText(strPhrase, Qt::MatchFixedString);
        if (nFound >= 0)
            m_pPhraseBox->removeItem(nFound);
        m_pPhraseBox->insertItem(0, strPhrase);
        while (m_pPhraseBox->count() > CSettings::MaxPhrases)
            m_pPhraseBox->removeItem(m_pPhraseBox->count() - 1);
    }
    m_pPhraseBox->setCurrentIndex(strSelected.isEmpty() ? -1
                                                        : m_pPhraseBox->findText(strSelected, Qt::MatchFixedString));
    pEdit->setText(strText);
    if (nSelStart < 0)
        pEdit->setCursorPosition(nCursor);
    else if (bBackward)
        pEdit->setSelection(nSelStart + nSelLength, -nSelLength);
    else
        pEdit->setSelection(nSelStart, nSelLength);
    m_pPhraseBox->setUpdatesEnabled(true);

    QStringList phrases;
    for (int i = 0; i < m_pPhraseBox->count(); ++i)
        phrases.append(m_pPhraseBox->itemText(i));
    settings.SetPhrases(phrases);
}

bool CSearchView::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pPhraseBox && pEvent->type() == QEvent::KeyPress) {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        m_bDeleting = nKey == Qt::Key_Backspace || nKey == Qt::Key_Delete;
        // Enter starts the search while "Starten" can be pressed, as the form's default button.
        if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter) {
            if (m_pStartButton->isEnabled())
                m_pStartButton->click();
            return true;
        }
    } else if (m_pResultList && pWatched == m_pResultList->viewport() && pEvent->type() == QEvent::ToolTip) {
        return ShowToolTip(pEvent);
    }
    return CPaneView::eventFilter(pWatched, pEvent);
}

bool CSearchView::ShowToolTip(QEvent* pEvent)
{
    // Only a text the column cuts gets a tooltip, with the whole text.
    auto* pHelp = static_cast<QHelpEvent*>(pEvent);
    const QModelIndex index = m_pResultList->indexAt(pHelp->pos());
    const QString strText = index.data(Qt::DisplayRole).toString();
    if (index.isValid() && !strText.isEmpty()) {
        const QRect rcItem = m_pResultList->visualRect(index);
        int nNeeded = m_pResultList->fontMetrics().horizontalAdvance(strText) + 8;
        if (index.column() == CSearchResultModel::ColumnTitle)
            nNeeded += m_pResultList->iconSize().isValid() ? m_pResultList->iconSize().width() + 4 : 20;
        if (nNeeded > rcItem.width()) {
            QToolTip::showText(pHelp->globalPos(), strText, m_pResultList->viewport(), rcItem);
            return true;
        }
    }
    QToolTip::hideText();
    pEvent->ignore();
    return true;
}

void CSearchView::OnPhraseEdited()
{
    if (!m_bDeleting)
        CompletePhrase();
    if (!m_pIncremental->isChecked())
        return;
    // Every key drops the search of the phrase before it; the next begins once typing pauses.
    StopSearch();
    m_pTypingTimer->start();
}

void CSearchView::OnPhraseChanged()
{
    if (m_pIncremental->isChecked())
        BeginSearch();
}

void CSearchView::OnPhraseChosen()
{
    // The box also reports a phrase of its list as chosen when the focus leaves it; only a choice the
    // reader made in the box counts.
    if (!m_pPhraseBox->hasFocus())
        return;
    // The box shows the chosen phrase only after this signal; the search must see it.
    QMetaObject::invokeMethod(this, &CSearchView::OnPhraseChanged, Qt::QueuedConnection);
}

void CSearchView::CompletePhrase()
{
    QLineEdit* pEdit = m_pPhraseBox->lineEdit();
    const QString strTyped = pEdit->text();
    // Only typing at the end is completed; completing in the middle would overwrite what follows.
    if (strTyped.isEmpty() || pEdit->cursorPosition() != strTyped.size())
        return;
    for (int i = 0; i < m_pPhraseBox->count(); ++i) {
        const QString strItem = m_pPhraseBox->itemText(i);
        if (strItem.startsWith(strTyped, Qt::CaseInsensitive)) {
            pEdit->setText(strItem);
            pEdit->setSelection(int(strItem.size()), int(strTyped.size() - strItem.size()));
            return;
        }
    }
}

void CSearchView::OnIncrementalClicked(bool bChecked)
{
    CSettings().SetIncremental(bChecked);
    m_pStartButton->setEnabled(!bChecked);
    if (bChecked) {
        ReturnToPhrase();
        BeginSearch();
    } else {
        StopSearch();
    }
}

void CSearchView::OnTitlesOnlyClicked(bool bChecked)
{
    CSettings().SetTitlesOnly(bChecked);
    if (m_pIncremental->isChecked()) {
        ReturnToPhrase();
        BeginSearch();
    }
}

void CSearchView::CheckPick()
{
    const QItemSelectionModel* pSelection = m_pResultList->selectionModel();
    if (m_nPickedRow >= 0 && !pSelection->isRowSelected(m_nPickedRow, QModelIndex()))
        m_nPickedRow = -1;
    const QModelIndex current = pSelection->currentIndex();
    if (!current.isValid() || current.row() == m_nPickedRow || !pSelection->isRowSelected(current.row(), QModelIndex()))
        return;
    m_nPickedRow = current.row();
    PickHit(current.row());
}

void CSearchView::PickHit(int nRow)
{
    const QString strId = m_pModel->EntryId(nRow);
    if (strId.isEmpty())
        return;
    const QString strPhrase = m_pPhraseBox->currentText();
    if (m_pIncremental->isChecked())
        UpdatePhraseHistory(strPhrase);
    if (!SelectInContents(strId))
        return;
    MarkPhraseInCard(strPhrase);
}

bool CSearchView::SelectInContents(const QString& strEntryId)
{
    // The tree's selection is the window's current entry; selecting the hit there replaces the main
    // view at once. An entry that is selected already stays so, and the phrase is still marked.
    IEntryWindow* pWindow = IEntryWindow::Of(this);
    return pWindow && pWindow->GoToEntry(strEntryId);
}

void CSearchView::MarkPhraseInCard(const QString& strPhrase)
{
    if (IEntryWindow* pWindow = IEntryWindow::Of(this))
        pWindow->MarkPhraseInCard(strPhrase);
}

void CSearchView::SetStatusText(const QString& strText)
{
    m_strStatus = strText;
    ShowStatusText();
}

void CSearchView::ShowStatusText()
{
    m_pStatusLine->setText(
        m_pStatusLine->fontMetrics().elidedText(m_strStatus, Qt::ElideRight, m_pStatusLine->width()));
}
