#include "frames/base/CInstallRepair.h"

#include "database/CMessageBox.h"
#include "database/CWaitCursor.h"
#include "resources/CStringTable.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The processes themselves. Standard input is closed at once: nothing may wait for an answer there.
class CProcessRunner : public CInstallRepair::IRunner
{
public:
    CInstallRepair::CRun Run(const QString& strProgram, const QStringList& arguments,
                             const CInstallRepair::OutputSink& onOutput) override
    {
        CInstallRepair::CRun run;
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        QEventLoop loop;
        if (onOutput) {
            QObject::connect(&process, &QProcess::readyRead, &loop, [&] {
                const QByteArray baChunk = process.readAll();
                run.baOutput += baChunk;
                onOutput(baChunk);
            });
            QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        }
        process.start(strProgram, arguments);
        if (!process.waitForStarted(-1))
            return run;
        run.bStarted = true;
        process.closeWriteChannel();
        if (onOutput) {
            // The window goes on painting while the package tool runs for minutes.
            if (process.state() != QProcess::NotRunning)
                loop.exec();
        } else {
            process.waitForFinished(-1);
        }
        const QByteArray baRest = process.readAll();
        run.baOutput += baRest;
        if (onOutput && !baRest.isEmpty())
            onOutput(baRest);
        if (process.exitStatus() == QProcess::NormalExit)
            run.nExitCode = process.exitCode();
        return run;
    }
};

CInstallRepair::IRunner*& TheRunner()
{
    static CInstallRepair::IRunner* pRunner = nullptr;
    return pRunner;
}

CInstallRepair::PackageFileHook& ThePackageFileHook()
{
    static CInstallRepair::PackageFileHook hook;
    return hook;
}

CInstallRepair::CRun Run(const QString& strProgram, const QStringList& arguments,
                         const CInstallRepair::OutputSink& onOutput = {})
{
    if (CInstallRepair::IRunner* pRunner = TheRunner())
        return pRunner->Run(strProgram, arguments, onOutput);
    return CInstallRepair::Processes().Run(strProgram, arguments, onOutput);
}

// The names under which dpkg may have recorded the program: with /usr merged, /bin/x and /usr/bin/x are
// one file, and a package may list either.
QStringList RecordedNames(const QString& strProgramFile)
{
    QStringList names = {strProgramFile};
    for (const QString& strTop : {u"/bin/"_s, u"/sbin/"_s, u"/lib/"_s}) {
        if (strProgramFile.startsWith(strTop))
            names.append(u"/usr"_s + strProgramFile);
        else if (strProgramFile.startsWith(u"/usr"_s + strTop))
            names.append(strProgramFile.mid(4));
    }
    return names;
}

// The package owning one of the files in dpkg-query --search's answer ("package[:arch][, other]: path");
// empty when none does. Lines about diversions ("diversion by x from: path") name no owner.
QString OwnerOf(const QByteArray& baSearchOutput, const QStringList& files)
{
    static const QRegularExpression packageName(u"^[a-z0-9][a-z0-9+.-]+(:[a-z0-9-]+)?$"_s);
    for (const QByteArray& baLine : baSearchOutput.split('\n')) {
        const QString strLine = QString::fromUtf8(baLine);
        const qsizetype nSeparator = strLine.indexOf(u": "_s);
        if (nSeparator <= 0 || !files.contains(strLine.mid(nSeparator + 2)))
            continue;
        const QString strOwner = strLine.left(nSeparator).section(u", "_s, 0, 0);
        if (packageName.match(strOwner).hasMatch())
            return strOwner;
    }
    return {};
}

// The files dpkg --verify finds missing or changed: "missing   " or nine check characters, then the
// kind of file ("c" for a configuration file) and the path. A changed configuration file is the
// administrator's own, and a reinstallation keeps it anyway.
QStringList DamagedFiles(const QByteArray& baVerifyOutput)
{
    QStringList files;
    for (const QByteArray& baLine : baVerifyOutput.split('\n')) {
        if (baLine.size() < 13 || baLine.at(9) != ' ' || baLine.at(11) != ' ' || baLine.at(12) != '/')
            continue;
        const QByteArray baChecks = baLine.left(9);
        const auto isCheck = [](char c) {
            return QByteArrayView("?.SM5DLUGTP").contains(c);
        };
        if (baChecks != "missing  " && !std::all_of(baChecks.begin(), baChecks.end(), isCheck))
            continue;
        if (baLine.at(10) == 'c')
            continue;
        files.append(QFile::decodeName(baLine.mid(12)));
    }
    return files;
}

// Splits the package tool's output into lines and passes them on; the status lines apt writes for
// front ends ("pmstatus:package:percent:text", "dlstatus:item:percent:text") become steps.
class CStatusLines
{
public:
    explicit CStatusLines(CInstallRepair::IProgress* pProgress)
        : m_pProgress(pProgress)
    { }

    void Add(const QByteArray& baChunk)
    {
        m_baPending += baChunk;
        qsizetype nEnd;
        while ((nEnd = m_baPending.indexOf('\n')) >= 0) {
            Pass(m_baPending.left(nEnd));
            m_baPending.remove(0, nEnd + 1);
        }
    }

    void Flush()
    {
        if (!m_baPending.isEmpty())
            Pass(m_baPending);
        m_baPending.clear();
    }

private:
    void Pass(const QByteArray& baLine)
    {
        if (!m_pProgress)
            return;
        const QString strLine = QString::fromUtf8(baLine).trimmed();
        if (strLine.isEmpty())
            return;
        const QString strKind = strLine.section(u':', 0, 0);
        if (strKind == u"pmstatus"_s || strKind == u"dlstatus"_s) {
            bool bOk = false;
            const double dPercent = strLine.section(u':', 2, 2).toDouble(&bOk);
            if (bOk) {
                m_pProgress->Step(qBound(0, int(dPercent), 100), strLine.section(u':', 3));
                return;
            }
        } else if (strKind == u"pmerror"_s || strKind == u"pmconffile"_s) {
            m_pProgress->Line(strLine.section(u':', 3));
            return;
        }
        m_pProgress->Line(strLine);
    }

    CInstallRepair::IProgress* m_pProgress;
    QByteArray m_baPending;
};

CInstallRepair::EOutcome Failed()
{
    CMessageBox::Show(CStringTable::LoadString(CInstallRepair::IDS_REPAIR_FAILED), CMessageBox::EIcon::Stop);
    return CInstallRepair::EOutcome::Failed;
}

// Files of the package that are missing or damaged; false when the check itself failed.
bool Verify(const QString& strPackage, QStringList& damaged)
{
    CWaitCursor wait;
    const CInstallRepair::CRun run = Run(u"dpkg"_s, {u"--verify"_s, strPackage});
    damaged = DamagedFiles(run.baOutput);
    // dpkg answers 0 also when it finds damage, and not 0 for a package that is not installed.
    return run.bStarted && (run.nExitCode == 0 || !damaged.isEmpty());
}

// The package name without its architecture, as apt-cache and the package file's control data name it.
QString BareName(const QString& strPackage)
{
    return strPackage.section(u':', 0, 0);
}

// Whether an apt source offers the package: apt-cache madison lists one line for each version a
// source has ("name | version | source"); for a package known only from dpkg's own records it prints
// nothing.
bool AptHasSource(const QString& strPackage)
{
    CWaitCursor wait;
    const CInstallRepair::CRun run = Run(u"apt-cache"_s, {u"madison"_s, BareName(strPackage)});
    return run.bStarted && run.nExitCode == 0 && run.baOutput.contains('|');
}

QString InstalledVersion(const QString& strPackage)
{
    CWaitCursor wait;
    const CInstallRepair::CRun run = Run(u"dpkg-query"_s, {u"--show"_s, u"--showformat=${Version}"_s, strPackage});
    return run.bStarted && run.nExitCode == 0 ? QString::fromUtf8(run.baOutput).trimmed() : QString();
}

QString ChoosePackageFile(const QString& strPackage, const QString& strVersion)
{
    if (const CInstallRepair::PackageFileHook& hook = ThePackageFileHook())
        return hook(strPackage, strVersion);
    return QFileDialog::getOpenFileName(
        QApplication::activeWindow(),
        CStringTable::LoadString(CInstallRepair::IDS_CHOOSE_PACKAGE_FILE).arg(BareName(strPackage), strVersion),
        QString(), CStringTable::LoadString(CInstallRepair::IDS_PACKAGE_FILE_FILTER));
}

// Whether the file's control data name the package and version installed: nothing else may take its
// place with administrator rights.
bool IsPackageFileOf(const QString& strFile, const QString& strPackage, const QString& strVersion)
{
    CWaitCursor wait;
    const CInstallRepair::CRun run = Run(u"dpkg-deb"_s, {u"--field"_s, strFile, u"Package"_s, u"Version"_s});
    if (!run.bStarted || run.nExitCode != 0)
        return false;
    QString strName;
    QString strFileVersion;
    for (const QByteArray& baLine : run.baOutput.split('\n')) {
        const QString strLine = QString::fromUtf8(baLine).trimmed();
        if (strLine.startsWith(u"Package: "_s))
            strName = strLine.mid(9);
        else if (strLine.startsWith(u"Version: "_s))
            strFileVersion = strLine.mid(9);
    }
    return strName == BareName(strPackage) && !strVersion.isEmpty() && strFileVersion == strVersion;
}

// A copy of the chosen package file in a folder of its own that only this user may enter (mode 0700);
// empty when the file cannot be read as a regular file. The chosen path may name another file by the
// time apt-get reads it: the copy is what gets checked and installed. A named pipe or a device is
// refused without being read.
QString PrivateCopy(const QString& strChosen, const QTemporaryDir& folder, const QString& strName)
{
    if (!folder.isValid())
        return {};
    const int nIn = ::open(QFile::encodeName(strChosen).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (nIn < 0)
        return {};
    struct stat info = {};
    const QString strCopy = folder.filePath(strName);
    int nOut = -1;
    bool bCopied = false;
    if (::fstat(nIn, &info) == 0 && S_ISREG(info.st_mode)
        && ::fcntl(nIn, F_SETFL, ::fcntl(nIn, F_GETFL) & ~O_NONBLOCK) == 0) {
        nOut =
            ::open(QFile::encodeName(strCopy).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    if (nOut >= 0) {
        bCopied = true;
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t nRead = ::read(nIn, buffer, sizeof buffer);
            if (nRead == 0)
                break;
            if (nRead < 0) {
                if (errno == EINTR)
                    continue;
                bCopied = false;
                break;
            }
            for (ssize_t nDone = 0; nDone < nRead && bCopied;) {
                const ssize_t nWritten = ::write(nOut, buffer + nDone, size_t(nRead - nDone));
                if (nWritten < 0 && errno == EINTR)
                    continue;
                if (nWritten <= 0)
                    bCopied = false;
                else
                    nDone += nWritten;
            }
            if (!bCopied)
                break;
        }
        if (::close(nOut) != 0)
            bCopied = false;
    }
    ::close(nIn);
    if (!bCopied) {
        if (nOut >= 0)
            QFile::remove(strCopy);
        return {};
    }
    return strCopy;
}

} // namespace

void CInstallRepair::SetPackageFileHook(PackageFileHook hook)
{
    ThePackageFileHook() = std::move(hook);
}

void CInstallRepair::SetRunner(IRunner* pRunner)
{
    TheRunner() = pRunner;
}

CInstallRepair::IRunner& CInstallRepair::Processes()
{
    static CProcessRunner runner;
    return runner;
}

CInstallRepair::EOutcome CInstallRepair::Repair(IProgress* pProgress, const QString& strProgramFile)
{
    // Once a reinstallation has replaced the running program's file, the system names the old one
    // "... (deleted)"; the package still owns the name.
    QString strFile = strProgramFile.isEmpty() ? QFile::symLinkTarget(u"/proc/self/exe"_s) : strProgramFile;
    if (strFile.endsWith(u" (deleted)"_s))
        strFile.chop(10);
    const QStringList names = RecordedNames(strFile);
    QString strPackage;
    {
        CWaitCursor wait;
        strPackage = OwnerOf(Run(u"dpkg-query"_s, QStringList {u"--search"_s} + names).baOutput, names);
    }
    // A program run from a build folder, or installed by other means, has no package to repair.
    if (strPackage.isEmpty())
        return Failed();

    QStringList damaged;
    if (!Verify(strPackage, damaged))
        return Failed();
    if (damaged.isEmpty()) {
        CMessageBox::Show(CStringTable::LoadString(IDS_NO_ERRORS), CMessageBox::EIcon::Information);
        return EOutcome::Intact;
    }

    constexpr int MaxListed = 10;
    QStringList listed = damaged.mid(0, MaxListed);
    if (damaged.size() > MaxListed)
        listed.append(u"..."_s);
    if (CMessageBox::Show(CStringTable::LoadString(IDS_ASK_REINSTALL).arg(listed.join(u'\n')),
                          CMessageBox::EIcon::Question, CMessageBox::EButtons::YesNo)
        != CMessageBox::EResult::Yes)
        return EOutcome::Declined;

    // apt-get fetches the package from where it came, checked against the archive's signature, and
    // reinstalls it. A package installed from a file has no such place (apt-get would say so and end with
    // 0 all the same): then the user names the file, and apt-get reinstalls from it once its control data
    // show the installed package and version. APT::Status-Fd=1 adds apt's progress for front ends to the
    // output. pkexec asks for the administrator's password and ends with 126 when that is refused, 127
    // when it cannot ask.
    QString strSource = strPackage;
    // Lives until apt-get is done with the copy in it, and takes it along.
    std::optional<QTemporaryDir> privateFolder;
    if (!AptHasSource(strPackage)) {
        const QString strVersion = InstalledVersion(strPackage);
        const QString strChosen = ChoosePackageFile(strPackage, strVersion);
        if (strChosen.isEmpty())
            return EOutcome::Declined;
        // apt-get takes a file for a package only when its name is a path, as the copy's is.
        privateFolder.emplace(QDir::tempPath() + u"/zettra-reader-repair-XXXXXX"_s);
        strSource = PrivateCopy(strChosen, *privateFolder, BareName(strPackage) + u".deb"_s);
        if (strSource.isEmpty() || !IsPackageFileOf(strSource, strPackage, strVersion))
            return Failed();
    }
    if (pProgress)
        pProgress->Start();
    CStatusLines lines(pProgress);
    const CRun reinstall =
        Run(u"pkexec"_s,
            {u"/usr/bin/apt-get"_s, u"-o"_s, u"APT::Status-Fd=1"_s, u"install"_s, u"--reinstall"_s, u"-y"_s, strSource},
            [&lines](const QByteArray& baChunk) { lines.Add(baChunk); });
    lines.Flush();
    // Only a second check tells whether the files are back.
    const bool bRepaired =
        reinstall.bStarted && reinstall.nExitCode == 0 && Verify(strPackage, damaged) && damaged.isEmpty();
    if (pProgress)
        pProgress->Finish(bRepaired);
    if (!bRepaired)
        return Failed();
    CMessageBox::Show(CStringTable::LoadString(IDS_REINSTALLED), CMessageBox::EIcon::Information);
    return EOutcome::Repaired;
}
