/*
 * Holds the application's one printer and runs the print setup dialogs. The printer is made lazily
 * in a function-local static. Each setup dialog edits a copy made by CopyOf, and only an accepted
 * dialog hands that copy over as the new printer, so cancelling leaves the old one as it was.
 * Every dialog goes through Exec, which sets the print help topic and lets an installed hook
 * answer in place of the user.
 */
#include "views/CPrintDlgs.h"

#include "frames/base/CHelp.h"
#include "frames/base/CHelpTopics.h"
#include "resources/CommandIds.h"
#include "views/core/CPageMargins.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>

namespace {

CPrintDlgs::Hook& TheHook()
{
    // A function-local static is created on first use, whenever the first call comes.
    static CPrintDlgs::Hook hook;
    return hook;
}

std::unique_ptr<QPrinter>& ThePrinter()
{
    static std::unique_ptr<QPrinter> pPrinter;
    return pPrinter;
}

// A printer with the settings of another, for a dialog that may yet be cancelled.
std::unique_ptr<QPrinter> CopyOf(QPrinter* pPrinter)
{
    // The copy is always high resolution; the printer name is set only for native output, and a
    // file format keeps the copy's default name.
    auto pCopy = std::make_unique<QPrinter>(QPrinter::HighResolution);
    pCopy->setOutputFormat(pPrinter->outputFormat());
    if (pPrinter->outputFormat() == QPrinter::NativeFormat)
        pCopy->setPrinterName(pPrinter->printerName());
    pCopy->setOutputFileName(pPrinter->outputFileName());
    pCopy->setPageLayout(pPrinter->pageLayout());
    pCopy->setCopyCount(pPrinter->copyCount());
    pCopy->setCollateCopies(pPrinter->collateCopies());
    pCopy->setColorMode(pPrinter->colorMode());
    pCopy->setDuplex(pPrinter->duplex());
    return pCopy;
}

} // namespace

void CPrintDlgs::SetHook(Hook hook)
{
    TheHook() = std::move(hook);
}

int CPrintDlgs::Exec(QDialog* pDialog)
{
    CHelp::SetTopic(pDialog, HelpTopic::Print);
    // An empty std::function converts to false, so without a hook the dialog really runs modally.
    if (const Hook& hook = TheHook())
        return hook(pDialog);
    return pDialog->exec();
}

QPrinter* CPrintDlgs::AppPrinter()
{
    std::unique_ptr<QPrinter>& pPrinter = ThePrinter();
    // Made on first call and kept until SetAppPrinter replaces it.
    if (!pPrinter)
        pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return pPrinter.get();
}

void CPrintDlgs::SetAppPrinter(QPrinter* pPrinter)
{
    // reset takes ownership of pPrinter and deletes the previous printer.
    ThePrinter().reset(pPrinter);
}

bool CPrintDlgs::PageSetup(QWidget* pParent)
{
    const QList<int> hmm = CPageMargins::ToDialog(CPageMargins::Read());
    std::unique_ptr<QPrinter> pPrinter = CopyOf(AppPrinter());
    QPageLayout layout = pPrinter->pageLayout();
    // Margins of any size, as stored; the printer's own limits must not move them behind the reader's back.
    layout.setMode(QPageLayout::FullPageMode);
    layout.setUnits(QPageLayout::Millimeter);
    // The stored margins are in hundredths of a millimetre: 2500 becomes 25.0 mm.
    layout.setMargins(QMarginsF(hmm[CPageMargins::Left] / 100.0, hmm[CPageMargins::Top] / 100.0,
                                hmm[CPageMargins::Right] / 100.0, hmm[CPageMargins::Bottom] / 100.0));
    pPrinter->setPageLayout(layout);

    QPageSetupDialog dialog(pPrinter.get(), pParent);
    if (Exec(&dialog) != QDialog::Accepted)
        return false;

    const QMarginsF chosen = pPrinter->pageLayout().margins(QPageLayout::Millimeter);
    // Back to hundredths with rounding: 25.004 mm gives 2500.
    const QList<int> chosenHmm = {qRound(chosen.left() * 100), qRound(chosen.top() * 100), qRound(chosen.right() * 100),
                                  qRound(chosen.bottom() * 100)};
    CPageMargins::Write(CPageMargins::FromDialog(chosenHmm));
    // release passes ownership on; after this the local pointer no longer deletes the printer.
    SetAppPrinter(pPrinter.release());
    return true;
}

bool CPrintDlgs::PrinterSetup(QWidget* pParent)
{
    std::unique_ptr<QPrinter> pPrinter = CopyOf(AppPrinter());
    QPrintDialog dialog(pPrinter.get(), pParent);
    // Choosing the printer only: what to print is asked when printing.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (Exec(&dialog) != QDialog::Accepted)
        return false;
    SetAppPrinter(pPrinter.release());
    return true;
}

bool CPrintDlgs::OnCmdMsg(int nId, CCmdUI* pCmdUI, QWidget* pParent)
{
    if (nId == CommandId::ID_FILE_PAGE_SETUP) {
        // A non-null pCmdUI only asks whether the id is handled, so true comes back without a
        // dialog.
        if (!pCmdUI)
            PageSetup(pParent);
        return true;
    }
    if (nId == CommandId::ID_FILE_PRINT_SETUP) {
        if (!pCmdUI)
            PrinterSetup(pParent);
        return true;
    }
    return false;
}
