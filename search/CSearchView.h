#pragma once

#include "frames/base/CPaneView.h"

#include <QList>

#include <limits>
#include <memory>

class CEntry;
class CSearchResultModel;
class CSearchRun;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeView;

// The view of the pane "Suchen": a phrase box with the history of the last sixteen phrases (shared by
// all database windows through the settings), the options "&Inkrementell" and "&Nur Titel", and the
// hits with title and folder path. Picking a hit makes its entry the window's current entry and marks
// the phrase in the card.
//
// In incremental mode the search waits for a pause in typing and then runs in slices from the event
// loop, so that the box takes every key while card texts are read; a newer phrase drops the running
// search before it has shown anything.
class CSearchView : public CPaneView
{
    Q_OBJECT

public:
    // The form and its controls, by their resource ids.
    static constexpr int IDD = 130;
    static constexpr int IDC_START = 1000;
    static constexpr int IDC_PHRASE = 1001;
    static constexpr int IDC_RESULTS = 1003;
    static constexpr int IDC_INCREMENTAL = 1008;
    static constexpr int IDC_TITLES_ONLY = 1009;
    static constexpr int IDC_STATUS = 1010;

    CSearchView(CReaderDoc* pDocument, QWidget* pParent);
    ~CSearchView() override;

    void OnInitialUpdate() override;
    void OnUpdate(IDocumentView* pSender, qint64 lHint, QObject* pHint) override;

    // How long typing must pause before an incremental search begins, and how long one slice of it may
    // keep the event loop waiting.
    static constexpr int TypingPause = 300;
    static constexpr int SliceTime = 15;

    // Searches for the phrase in the box at once and lists the hits; a failed search leaves the list as
    // it was. Drops an incremental search that is waiting or running.
    void StartSearch();
    // Whether an incremental search waits for the typing pause or is running.
    bool IsSearchPending() const;
    // Lets tests stop a search in the middle on a small database: at most this many card rows per slice.
    void SetSliceLimit(qsizetype nCards) { m_nSliceCards = nCards; }
    // Puts a phrase at the top of the history (case ignored; nothing changes when it is on top already)
    // after reloading the history from the settings, and writes the history back. An empty phrase
    // only reloads it.
    void UpdatePhraseHistory(const QString& strPhrase);

    // The full text of the status line (the control shows it cut to its width).
    const QString& StatusText() const { return m_strStatus; }
    CSearchResultModel* ResultModel() const { return m_pModel; }

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void CreateControls();
    void LayoutControls(int cx, int cy);
    int DluX(int nUnits) const;
    int DluY(int nUnits) const;

    // The incremental search: begins a search for the phrase in the box with its first slice, runs the
    // next slice, lists the hits once it is done; StopSearch drops the search and the pending pause.
    void BeginSearch();
    void RunSlice();
    void StopSearch();
    void ShowHits(const QList<CEntry*>& hits);
    // Puts the focus back into the phrase box with the selection typing left there.
    void ReturnToPhrase();

    void OnPhraseEdited();
    void OnPhraseChanged();
    void OnPhraseChosen();
    void OnIncrementalClicked(bool bChecked);
    void OnTitlesOnlyClicked(bool bChecked);
    void CheckPick();
    void PickHit(int nRow);
    void CompletePhrase();
    bool ShowToolTip(QEvent* pEvent);
    void SetStatusText(const QString& strText);
    void ShowStatusText();

    // The two hand-overs to the rest of the window when a hit is picked.
    bool SelectInContents(const QString& strEntryId);
    void MarkPhraseInCard(const QString& strPhrase);

    QLabel* m_pLabel = nullptr;
    QComboBox* m_pPhraseBox = nullptr;
    QCheckBox* m_pIncremental = nullptr;
    QCheckBox* m_pTitlesOnly = nullptr;
    QPushButton* m_pStartButton = nullptr;
    QTreeView* m_pResultList = nullptr;
    QLabel* m_pStatusLine = nullptr;
    CSearchResultModel* m_pModel = nullptr;

    QTimer* m_pTypingTimer = nullptr;
    QTimer* m_pSliceTimer = nullptr;
    std::unique_ptr<CSearchRun> m_pRun;
    qsizetype m_nSliceCards = std::numeric_limits<qsizetype>::max();

    QString m_strStatus;
    // The row that was last picked while it stays selected; a pick needs a row that was not selected.
    int m_nPickedRow = -1;
    // The key that changed the phrase deleted text, so nothing is completed.
    bool m_bDeleting = false;
};
