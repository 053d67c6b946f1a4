#pragma once

// The state a command's user-interface element should show; filled in by whoever handles the command.
class CCmdUI
{
public:
    explicit CCmdUI(int nId)
        : m_nID(nId)
    { }

    void Enable(bool bOn = true) { m_bEnabled = bOn; }
    void SetCheck(bool bChecked)
    {
        m_bCheckable = true;
        m_bChecked = bChecked;
    }
    void SetRadio(bool bOn)
    {
        SetCheck(bOn);
        m_bRadio = true;
    }

    int m_nID;
    bool m_bEnabled = true;
    bool m_bCheckable = false;
    bool m_bChecked = false;
    bool m_bRadio = false;
};

// Something that commands are routed to: a view, a database window, the main window, the application.
class CCmdTarget
{
public:
    virtual ~CCmdTarget() = default;
    // With pCmdUI null, carry out command nId; otherwise only fill in its state. Returns true when this
    // target handles nId, which ends the routing; a command that no target handles is disabled.
    virtual bool OnCmdMsg(int nId, CCmdUI* pCmdUI) = 0;
};
