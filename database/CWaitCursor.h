#pragma once

// Shows the wait cursor for its lifetime, when there is a window system to show it on. Nests.
class CWaitCursor
{
public:
    CWaitCursor();
    // Shows the cursor only when bShow is true (for operations that wait only on large inputs).
    explicit CWaitCursor(bool bShow);
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    // How many wait cursors are showing now; lets tests see that one was shown.
    static int ActiveCount();
    // How many were shown since the program started.
    static int ShownCount();

    // Lifts any wait cursor for its lifetime, for a dialog shown in the middle of a long operation.
    class CSuspend
    {
    public:
        CSuspend();
        ~CSuspend();
        CSuspend(const CSuspend&) = delete;
        CSuspend& operator=(const CSuspend&) = delete;

    private:
        bool m_bActive = false;
    };

private:
    bool m_bShown = false;
};
