#pragma once
// The application object of a windowed process and the application type.
#include <functional>

#include "plat/wintypes.h"

namespace plat::ui {

// 0 windowed program (message boxes are shown), 1 console program (nothing of the
// windowing system is created; message boxes print and take their default answer),
// any other value suppresses message boxes. 0 at start.
int ApplicationType();
int SetApplicationType(int type);  // returns the previous type

// The caption of message boxes without one (AfxMessageBox); "Darur" by default.
void SetApplicationName(const char* name);
const char* ApplicationName();

// Creates the process's one application object when there is none yet (windowed
// programs only). Call it first from the main thread. FALSE for a console program.
bool EnsureApplication();
// TRUE when called on the thread that runs the windows.
bool IsUiThread();
// Runs the event loop until QuitMessageLoop; returns its exit code.
int RunMessageLoop();
void QuitMessageLoop(int code = 0);
// Handles the events waiting now (and those arriving within waitMs).
void ProcessEvents(int waitMs = 0);
// Runs fn on the UI thread and waits for it; runs it at once on the UI thread itself.
void RunOnUiThread(const std::function<void()>& fn);

}  // namespace plat::ui
