#pragma once

#include "database/CMessageBox.h"

#include <QPointer>
#include <QWidget>

// Shows the program's message boxes as real ones, over the given window, titled with the program's name.
class CQtMessageSink : public CMessageBox::ISink
{
public:
    explicit CQtMessageSink(QWidget* pOwner = nullptr)
        : m_pOwner(pOwner)
    { }
    void SetOwner(QWidget* pOwner) { m_pOwner = pOwner; }
    CMessageBox::EResult Show(const CMessageBox::CRequest& request) override;

private:
    QPointer<QWidget> m_pOwner;
};
