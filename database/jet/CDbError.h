#pragma once

#include <QString>

#include <exception>

// Result codes raised by the database layer. They are the codes an OLE DB/ADO stack would give for the
// same situations, so that reports and tests speak one language with existing documentation.
namespace DbCode {
inline constexpr quint32 Fail = 0x80004005; // damaged or unreadable file, unsupported format
inline constexpr quint32 OutOfMemory = 0x8007000E;
inline constexpr quint32 InvalidArgument = 0x80070057;
inline constexpr quint32 AuthenticationFailed = 0x80040E4D; // wrong or missing database password
inline constexpr quint32 ErrorsInCommand = 0x80040E14; // statement the engine does not serve
inline constexpr quint32 NoSuchTable = 0x80040E37;
inline constexpr quint32 TypeMismatch = 0x80020005; // value cannot be converted as asked
inline constexpr quint32 ItemNotFound = 0x800A0CC1; // no field of that name in the recordset
inline constexpr quint32 NoCurrentRecord = 0x800A0BCD; // field read at end of recordset
inline constexpr quint32 ObjectClosed = 0x800A0E78; // operation on a closed connection or recordset
inline constexpr quint32 ProviderNotFound = 0x800A0E7A;
} // namespace DbCode

// A failure of the database layer: result code, source and description as the engine names them.
// Every failing database operation throws one; callers catch it around whole operations.
class CDbError : public std::exception
{
public:
    CDbError(quint32 nCode, QString strDescription, QString strSource = DefaultSource());

    quint32 Code() const { return m_nCode; }
    const QString& Source() const { return m_strSource; }
    const QString& Description() const { return m_strDescription; }

    // The system's text for the code, with a trailing line break removed, or the fallback text
    // ("IDispatch error #n" inside the interface range, else "Unknown error 0x...").
    QString SystemMessage() const;
    static QString SystemMessage(quint32 nCode);

    const char* what() const noexcept override;

    static QString DefaultSource();

private:
    quint32 m_nCode;
    QString m_strSource;
    QString m_strDescription;
    mutable QByteArray m_what;
};
