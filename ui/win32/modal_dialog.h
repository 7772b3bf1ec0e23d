#pragma once

#include <windows.h>

// The little that the dialogs need of a window framework: a modal dialog run from a numbered
// template of the program's resources, whose dialog procedure hands every message to the
// dialog's own dispatch (OnMessage) inside the command guard, and ends it on OK (code 1) and
// Cancel (code 2).
//
// A dialog built without a parent is owned by the application's main window, once there is one
// (SetMainWindow). Like the framework it stands in for, it centres a dialog when it first shows
// it if its initialisation left it hidden and unmoved at its template's 0,0, its style asks for no
// position of its own, and it has no enabled owner.
class ModalDialog {
public:
    explicit ModalDialog(int templateId, HWND parent = nullptr) : m_templateId(templateId), m_parent(parent) {}
    virtual ~ModalDialog() = default;
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // Creates the window from the template, runs the dialog until it ends and returns the code it
    // ended with; -1 when the window could not be created.
    INT_PTR DoModal();

    // The window while the dialog runs; null before and after.
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The dialog that owns the dialogs built without a parent; null for none.
    static void SetMainWindow(ModalDialog* dialog) { s_mainWindow = dialog; }

protected:
    // Binds the member controls to the template's controls. Run by OnInitDialog.
    virtual void DoDataExchange() {}
    // Runs the control binding. Overrides call it first; true gives the focus to the first
    // tab-stop control.
    virtual BOOL OnInitDialog();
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

    static inline ModalDialog* s_mainWindow = nullptr;

    int m_templateId;
    HWND m_parent;
};

// Moves the window to the centre of its owner while the owner is visible and not minimised,
// otherwise to the centre of the screen's work area, and then, where needed, inside the work area.
void CenterWindow(HWND window);
