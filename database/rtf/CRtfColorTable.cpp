/*
 * Collects \colortbl entries. SetComponent fills the entry being read, EndEntry stores it at the
 * next index and starts a fresh automatic one, and FinishTable also keeps a last entry that lacked
 * its ';'.
 */
#include "database/rtf/CRtfColorTable.h"

#include <algorithm>

namespace {

// Damaged files repeat ';' endlessly; a colour index beyond this is never used by a real writer.
constexpr int MaxColors = 16384;

} // namespace

void CRtfColorTable::SetComponent(EComponent eComponent, int nValue)
{
    const int nClamped = std::clamp(nValue, 0, 255);
    // The first component given turns the entry from automatic into black, so components not given
    // stay 0: "\red255;" alone gives pure red.
    if (m_current.bAuto) {
        m_current.color = QColor(0, 0, 0);
        m_current.bAuto = false;
    }
    switch (eComponent) {
    case EComponent::Red:
        m_current.color.setRed(nClamped);
        break;
    case EComponent::Green:
        m_current.color.setGreen(nClamped);
        break;
    case EComponent::Blue:
        m_current.color.setBlue(nClamped);
        break;
    }
}

void CRtfColorTable::EndEntry()
{
    // Past MaxColors further entries are dropped, but the current entry is still reset.
    if (int(m_vecColors.size()) < MaxColors)
        m_vecColors.push_back(m_current);
    m_current = SEntry();
}

void CRtfColorTable::FinishTable()
{
    if (!m_current.bAuto)
        EndEntry();
    m_current = SEntry();
}

bool CRtfColorTable::Lookup(int nIndex, QColor& colorOut) const
{
    if (nIndex < 0 || nIndex >= int(m_vecColors.size()) || m_vecColors[size_t(nIndex)].bAuto)
        return false;
    colorOut = m_vecColors[size_t(nIndex)].color;
    return true;
}
