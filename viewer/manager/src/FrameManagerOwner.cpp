// The viewer manager's calls on a viewer frame.
#include "FrameManagerOwner.h"

#include "FrameViewer.h"

// A negative index goes to the frame's overload without an argument. The manager dialog passes -1
// before it adds a layer or changes the selection, and a view index before it changes one view.
int CFrameManagerOwner::IsViewerFree(int index) {
    return index < 0 ? m_frame.IsViewerFree() : m_frame.IsViewerFree(index);
}

int CFrameManagerOwner::LoadLayer(const char* path, CreateViewStruct* options, int closeOthers) {
    return m_frame.LoadLayer(path, options, closeOthers);
}

// Both arrays must hold three elements, because all three are handed on. The frame gets pointers
// into options, so the array has to live at least through the call.
int CFrameManagerOwner::LoadLayer(const CString paths[3], CreateViewStruct options[3], int closeOthers) {
    return m_frame.LoadLayer(paths[0], paths[1], paths[2], &options[0], &options[1], &options[2], closeOthers);
}

int CFrameManagerOwner::LoadLayer(CViewVirtual* view, int closeOthers) { return m_frame.LoadLayer(view, closeOthers); }

void CFrameManagerOwner::CloseView(int index) { m_frame.CloseView(index); }

void CFrameManagerOwner::SetActiveViewIndex(int index, int redraw) { m_frame.SetActiveViewIndex(index, redraw); }

// Gives -1 when the frame has no views.
int CFrameManagerOwner::LastViewIndex() { return m_frame.GetNumView() - 1; }

int CFrameManagerOwner::GetInfoEx(int index) { return m_frame.GetInfoEx(index); }

// A null title becomes an empty string, so the result can go straight into a list line.
CString CFrameManagerOwner::GetTitle(int index) {
    const char* title = m_frame.GetTitle(index);
    return CString(title ? title : "");
}

int CFrameManagerOwner::ImageWidth() { return m_frame.ImageWidth(); }

int CFrameManagerOwner::ImageHeight() { return m_frame.ImageHeight(); }

void CFrameManagerOwner::ViewProc(int code, int value) { m_frame.ViewProc(static_cast<unsigned>(code), nullptr, value); }

void CFrameManagerOwner::RedrawImage() { m_frame.RedrawView(); }

CWnd* CFrameManagerOwner::FrameWindow() { return &m_frame; }
