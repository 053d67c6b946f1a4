/*
 * Records the reader's trail as a list of ids and a cursor: Visit advances the cursor or truncates
 * and appends, while GoBack and GoForward only move the cursor one place.
 */
#include "frames/CHistoryList.h"

void CHistoryList::Visit(const QString& strId)
{
    const int nCount = int(m_entries.size());
    if (m_nCurrent >= 0 && m_nCurrent <= nCount - 1 && m_entries[m_nCurrent] == strId)
        return;
    if (m_nCurrent < nCount - 1 && m_entries[m_nCurrent + 1] == strId) {
        ++m_nCurrent;
        return;
    }
    // From place 1 of 4 with a new id, places 2 and 3 are dropped and the id becomes place 2.
    if (m_nCurrent < nCount - 1)
        m_entries.erase(m_entries.begin() + (m_nCurrent + 1), m_entries.end());
    m_entries.append(strId);
    m_nCurrent = int(m_entries.size()) - 1;
}

bool CHistoryList::GoBack(QString& strId)
{
    if (m_nCurrent < 1)
        return false;
    strId = m_entries[--m_nCurrent];
    return true;
}

bool CHistoryList::GoForward(QString& strId)
{
    if (m_nCurrent >= int(m_entries.size()) - 1)
        return false;
    strId = m_entries[++m_nCurrent];
    return true;
}
