#pragma once

#include "modal_dialog.h"

// The about box: the about picture over the whole client area, with the version text drawn onto
// it in white over a black shadow. It has no controls; Enter ends it as OK (code 1), Escape and
// the close box as Cancel (code 2).
class CAboutDlg : public ModalDialog {
public:
    // Loads the picture, so each box loads it anew; it is released with the box. The box is owned
    // by `parent` (the main dialog), and centred over it while that shows.
    explicit CAboutDlg(HWND parent);
    ~CAboutDlg() override;

protected:
    // Sizes the client area to the picture and centres the box.
    BOOL OnInitDialog() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnPaint();

private:
    // Draws the picture and the two passes of the version text onto the surface, within the
    // client rectangle, and leaves the surface's state as it found it.
    void Draw(HDC surface, const RECT& client) const;

    HBITMAP m_picture = nullptr;
    BITMAP m_pictureInfo{};
};
