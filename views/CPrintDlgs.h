#pragma once

#include "frames/base/CCmdTarget.h"

#include <functional>

class QDialog;
class QPrinter;
class QWidget;

// The application's printer and the dialogs around printing: print, printer setup, page setup and the
// preview. Every dialog is shown through Exec, where tests answer it through a hook instead of a user.
class CPrintDlgs
{
public:
    // Gets the dialog ready to show and returns what the user would have answered (QDialog::Accepted
    // or QDialog::Rejected); it may change the dialog's fields first, as the user would.
    using Hook = std::function<int(QDialog* pDialog)>;

    static void SetHook(Hook hook);
    static int Exec(QDialog* pDialog);

    // The printer and paper every printing uses; made on first use from the system's default.
    static QPrinter* AppPrinter();
    // Replaces the application's printer (the old one goes); null goes back to the system's default.
    static void SetAppPrinter(QPrinter* pPrinter);

    // "S&eite einrichten...": the page setup with the stored margins; OK stores the margins and makes the
    // chosen printer and paper the application's.
    static bool PageSetup(QWidget* pParent);
    // "&Druckeinrichtung...": choose the application's printer.
    static bool PrinterSetup(QWidget* pParent);

    // The application's printing commands (page setup, printer setup); false for any other id.
    static bool OnCmdMsg(int nId, CCmdUI* pCmdUI, QWidget* pParent);
};
