#pragma once

#include <QString>

// What a link target is, judged once for every door it may go through: the desktop's opener, a web page
// of the export and a Markdown reader. Targets come from databases of anyone, so the judgement follows
// the most generous of these readers: a browser drops blanks and control characters around an address
// and tabs and line breaks inside it and compares the scheme without case; a Markdown reader first
// undoes character references ("&#58;") and backslash escapes. A target that two readers take for
// different schemes is trusted by neither.
class CLinkPolicy
{
public:
    enum class EKind {
        None, // empty, or no scheme at all (an address relative to whatever shows it)
        Web, // http, https, ftp, and words beginning with "www."
        Mail, // mailto
        File, // file in any spelling, and a drive letter: strPath is the path it names
        Entry, // zettra, an entry of the database: strPath is its id
        Script, // javascript, vbscript, data: never opened, never a link
        Other, // any other scheme: it starts another program
    };

    struct SLink
    {
        EKind eKind = EKind::None;
        // As a browser reads it: ASCII lower case; empty without a scheme ("www." words have none).
        QString strScheme;
        // File: the path, percent-decoded, as a Linux path ("/home/anna/a.txt", or relative) or a Windows
        // path with backslashes ("C:\Daten\a.txt", "\\server\share\a.txt"); empty when it names none (a
        // NUL in it). Entry: the id. Empty for the other kinds.
        QString strPath;
    };

    static SLink Classify(const QString& strTarget);
    static bool IsScript(const QString& strTarget) { return Classify(strTarget).eKind == EKind::Script; }

    // The address a page may link to for a web or mail target: encoded, with nothing in it that ends a
    // Markdown link or an HTML attribute, or that a reader decodes (so that what it reads is what was
    // judged). Empty for every other target: the page shows it as text.
    static QString PageHref(const QString& strTarget);
};
