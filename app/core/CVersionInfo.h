#pragma once

#include <QHash>
#include <QString>

// Reads the product name, version and legal notice that the build writes into a program file. The
// values live in the ELF section ".zettra.version" as pairs of NUL-terminated UTF-8 strings (name,
// value), ended by an empty name; see app/VersionResource.cpp.in.
class CVersionInfo
{
public:
    static constexpr const char* SectionName = ".zettra.version";

    // False when the file cannot be read, is no ELF file or carries no version section; every value is
    // then empty.
    bool Load(const QString& strPath);
    bool IsLoaded() const { return m_bLoaded; }

    // The value of that name, matched without regard to case; empty when absent or nothing is loaded.
    QString GetValue(const QString& strName) const;

    // The profile name of the settings: the product name without ® and ™.
    static QString ProfileName(const QString& strProductName);

private:
    QHash<QString, QString> m_values; // keyed by the lower-case name
    bool m_bLoaded = false;
};
