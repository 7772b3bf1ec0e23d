#pragma once

#include <windows.h>

// The little that the dialogs need of a window framework: a modal dialog run from a numbered
// template of the program's resources, whose dialog procedure hands every message to the
// dialog's own dispatch (OnMessage) inside the command guard, and ends it on OK (code 1) and
// Cancel (code 2). Where it opens is up to its template's style and its own initialisation.
class ModalDialog {
public:
    explicit ModalDialog(int templateId, HWND parent = nullptr) : m_templateId(templateId), m_parent(parent) {}
    virtual ~ModalDialog() = default;
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // Creates the window from the template, runs the dialog until it ends and returns the code it
    // ended with; -1 when the window could not be created.
    INT_PTR DoModal();

protected:
    // Runs once the window and its controls exist, before the dialog shows; true gives the focus
    // to the first tab-stop control.
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    // The dialog's dispatch: handles the message and returns true, with *result the message's
    // result, or returns false for the default handling.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    void EndDialog(int code);
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }

    HWND m_hWnd = nullptr;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool Dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    int m_templateId;
    HWND m_parent;
};

// Moves the window to the centre of its owner while the owner is visible and not minimised,
// otherwise to the centre of the screen's work area, and then, where needed, inside the work area.
void CenterWindow(HWND window);
