#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// "Erkennen und Reparieren" on a Debian system: finds the package that installed the running program,
// checks its files against the package's own checksums (dpkg --verify), and, when files are missing or
// damaged and the user agrees, reinstalls the package through apt-get with administrator rights
// (pkexec), then checks again. A package that no apt source offers (installed from a file) is
// reinstalled from a package file the user chooses, once it proves to be the installed version. Every outcome but an
// intact or repaired installation, or the user's no, ends in message 126, a program that no package installed among
// them.
//
// Programs are started without a shell, their arguments as a list, through a runner that tests replace.
class CInstallRepair
{
public:
    struct CRun
    {
        bool bStarted = false;
        // -1 when the program did not end by itself.
        int nExitCode = -1;
        // Standard output and error, interleaved as they came.
        QByteArray baOutput;
    };
    using OutputSink = std::function<void(const QByteArray& baChunk)>;

    class IRunner
    {
    public:
        virtual ~IRunner() = default;
        // Runs the program to its end. With an output sink, the output is handed over as it comes and
        // the user interface stays alive meanwhile; without one, the call blocks.
        virtual CRun Run(const QString& strProgram, const QStringList& arguments, const OutputSink& onOutput) = 0;
    };

    // What the user sees of a reinstallation: Start before it runs, then its lines and steps, then Finish.
    class IProgress
    {
    public:
        virtual ~IProgress() = default;
        virtual void Start() = 0;
        virtual void Line(const QString& strLine) = 0;
        // nPercent 0 to 100 of the current phase (download, then installation), and what it does.
        virtual void Step(int nPercent, const QString& strText) = 0;
        virtual void Finish(bool bSucceeded) = 0;
    };

    enum class EOutcome { Intact, Repaired, Declined, Failed };

    // The runner replaces the real processes until it is reset with nullptr; it stays the caller's.
    static void SetRunner(IRunner* pRunner);
    // The real processes, whatever runner is set.
    static IRunner& Processes();

    // Asks for the package file of a package and version; an empty answer cancels. Tests replace the
    // file dialog with SetPackageFileHook (an empty function restores it).
    using PackageFileHook = std::function<QString(const QString& strPackage, const QString& strVersion)>;
    static void SetPackageFileHook(PackageFileHook hook);

    // The whole command for the program file given (the running one when empty); pProgress may be null.
    // Reports the outcome in a message box, except for the user's no.
    static EOutcome Repair(IProgress* pProgress, const QString& strProgramFile = QString());

    static constexpr int IDS_REPAIR_FAILED = 126;
    static constexpr int IDS_NO_ERRORS = 172;
    static constexpr int IDS_ASK_REINSTALL = 173;
    static constexpr int IDS_REINSTALLED = 174;
    static constexpr int IDS_CHOOSE_PACKAGE_FILE = 175;
    static constexpr int IDS_PACKAGE_FILE_FILTER = 176;
};
