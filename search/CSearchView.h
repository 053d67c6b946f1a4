#pragma once

#include "frames/base/CPaneView.h"

class CSearchResultModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeView;

// The view of the pane "Suchen": a phrase box with the history of the last sixteen phrases (shared by
// all database windows through the settings), the options "&Inkrementell" and "&Nur Titel", and the
// hits with title and folder path. Picking a hit makes its entry the window's current entry and marks
// the phrase in the card.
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

    // Searches for the phrase in the box and lists the hits; a failed search leaves the list as it was.
    void StartSearch();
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

    QString m_strStatus;
    // The row that was last picked while it stays selected; a pick needs a row that was not selected.
    int m_nPickedRow = -1;
    // The key that changed the phrase deleted text, so nothing is completed.
    bool m_bDeleting = false;
};
