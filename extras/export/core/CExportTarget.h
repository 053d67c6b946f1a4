#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The output folder of an export, and the only way files get into it. Paths are components below the
// folder, each one a plain name: every step is opened relative to the folder already opened and never
// through a symbolic link, so nothing can land outside the folder, whatever is found in it. Writing
// is safe from several threads at once.
class CExportTarget
{
public:
    enum class EOpen { Ok, NotEmpty, Failed };

    CExportTarget() = default;
    ~CExportTarget();
    CExportTarget(const CExportTarget&) = delete;
    CExportTarget& operator=(const CExportTarget&) = delete;

    // Creates the folder when it is missing (its parents too) and opens it. A folder that holds anything
    // is refused unless bForce. strError says why on Failed.
    EOpen Open(const QString& strFolder, bool bForce, QString& strError);

    // The folder as the system resolved it.
    const QString& Folder() const { return m_strFolder; }

    // Creates a folder below the output folder (its parents must exist); one that exists is fine unless it
    // is a symbolic link.
    bool MakeFolder(const QStringList& path, QString& strError);
    // Writes a file, replacing a regular file of that name; a symbolic link in its place is refused.
    bool WriteFile(const QStringList& path, const QByteArray& data, QString& strError);

    // The path for messages: the resolved folder and the components.
    QString Shown(const QStringList& path) const;

private:
    // The folder that holds the last component, opened without following links; -1 after an error.
    int OpenParent(const QStringList& path, QString& strError) const;

    int m_nRoot = -1;
    QString m_strFolder;
};
