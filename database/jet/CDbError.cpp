/*
 * Implements the database error. The text shown to users comes from the string table by code, with
 * fallback texts. what() builds its one-line UTF-8 form on the first call and keeps it.
 */
#include "database/jet/CDbError.h"

#include "resources/CStringTable.h"

using namespace Qt::StringLiterals;

CDbError::CDbError(quint32 nCode, QString strDescription, QString strSource)
    : m_nCode(nCode)
    , m_strSource(std::move(strSource))
    , m_strDescription(std::move(strDescription))
{ }

QString CDbError::DefaultSource()
{
    return u"Zettra Jet Reader"_s;
}

QString CDbError::SystemMessage() const
{
    return SystemMessage(m_nCode);
}

QString CDbError::SystemMessage(quint32 nCode)
{
    QString strText = CStringTable::SystemMessage(nCode);
    if (!strText.isEmpty()) {
        // The size > 1 test keeps a text that is only a line break, so it is never chopped to
        // empty.
        if (strText.size() > 1 && strText.endsWith(u"\r\n"_s))
            strText.chop(2);
        else if (strText.size() > 1 && strText.endsWith(u'\n'))
            strText.chop(1);
        return strText;
    }
    if (nCode > 0x80040200u && nCode <= 0x8004FFFFu)
        return u"IDispatch error #%1"_s.arg(nCode - 0x80040200u);
    return u"Unknown error 0x"_s + QString::number(nCode, 16).toUpper();
}

const char* CDbError::what() const noexcept
{
    // The text is kept in the object because the returned pointer must stay valid after the call,
    // for as long as the error lives.
    if (m_what.isEmpty()) {
        m_what = (u"0x%1 %2: %3"_s.arg(m_nCode, 8, 16, QLatin1Char('0')).arg(m_strSource, m_strDescription)).toUtf8();
    }
    return m_what.constData();
}
