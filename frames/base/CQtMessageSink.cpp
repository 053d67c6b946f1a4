/*
 * Turns a message request into a QMessageBox. The icon and button set are translated,
 * bSecondDefault makes the second button the default, and the button clicked is mapped back to an
 * EResult.
 */
#include "frames/base/CQtMessageSink.h"

#include "database/CWaitCursor.h"
#include "resources/CStringTable.h"

#include <QMessageBox>

CMessageBox::EResult CQtMessageSink::Show(const CMessageBox::CRequest& request)
{
    using EIcon = CMessageBox::EIcon;
    using EButtons = CMessageBox::EButtons;
    using EResult = CMessageBox::EResult;

    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (request.icon) {
    case EIcon::Information:
        icon = QMessageBox::Information;
        break;
    case EIcon::Question:
        icon = QMessageBox::Question;
        break;
    case EIcon::Exclamation:
        icon = QMessageBox::Warning;
        break;
    case EIcon::Stop:
        icon = QMessageBox::Critical;
        break;
    case EIcon::None:
        break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::Ok;
    switch (request.buttons) {
    case EButtons::Ok:
        break;
    case EButtons::OkCancel:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        // Example: an OkCancel request with bSecondDefault set makes Cancel the button that Enter
        // presses.
        defaultButton = request.bSecondDefault ? QMessageBox::Cancel : QMessageBox::Ok;
        break;
    case EButtons::YesNo:
        buttons = QMessageBox::Yes | QMessageBox::No;
        defaultButton = request.bSecondDefault ? QMessageBox::No : QMessageBox::Yes;
        break;
    case EButtons::YesNoCancel:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        defaultButton = request.bSecondDefault ? QMessageBox::No : QMessageBox::Yes;
        break;
    }

    // A message in the middle of a long operation should not come with the hourglass.
    CWaitCursor::CSuspend suspend;
    // Every box gets the same title, a string from the string table.
    QMessageBox box(icon, CStringTable::LoadString(57344), request.strText, buttons, m_pOwner);
    box.setDefaultButton(defaultButton);
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return EResult::Cancel;
    case QMessageBox::Yes:
        return EResult::Yes;
    case QMessageBox::No:
        return EResult::No;
    default:
        // Ok and any other result land here. For a Yes/No box that counts as No; otherwise it
        // counts as Ok.
        return request.buttons == EButtons::YesNo ? EResult::No : EResult::Ok;
    }
}
