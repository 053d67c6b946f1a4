#pragma once

#include <QString>
#include <QStringList>

// The path the reader took through one database window, for "Zurück" and "Vorwärts". The same id may
// stand at several places; the list has no upper bound and dies with its window.
class CHistoryList
{
public:
    CHistoryList() = default;
    virtual ~CHistoryList() = default;

    // Records that the entry became current: staying on the current place or stepping onto the next
    // recorded place changes nothing else; any other step drops the places ahead and appends.
    void Visit(const QString& strId);
    // Moves one place back (or forward) and yields the id there; false at the start (or end).
    bool GoBack(QString& strId);
    bool GoForward(QString& strId);
    bool CanGoBack() const { return m_nCurrent > 0; }
    bool CanGoForward() const { return m_nCurrent < m_entries.size() - 1; }

    const QStringList& Entries() const { return m_entries; }
    int Current() const { return m_nCurrent; }

private:
    QStringList m_entries;
    int m_nCurrent = -1;
};
