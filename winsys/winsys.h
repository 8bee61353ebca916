// The window-system layer: what the programs ask of a window system, in terms of no toolkit.
// A backend implements App (the headless backend in winsys/headless; a toolkit backend later);
// DorirWX installs one before the engine starts and the engine reaches it through its
// front-end hooks. Methods are added when a caller needs them, each with its headless form.
#pragma once
#include <string>

namespace dorir::winsys {

// Rectangles and points in pixels, origin at the top left.
struct Point {
    int x = 0, y = 0;
};
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The kinds of alert: a critical and an informational box answer 0 when dismissed; a question
// answers 0 for Yes and 1 for No.
enum class AlertKind { critical, informational, question };

class App {
public:
    virtual ~App() = default;
    // Runs the events that are pending; when there are none, waits at most wait_ms for one.
    virtual void pump(int wait_ms) = 0;
    virtual void beep() = 0;
    // Shows an alert with its message and informative text and returns its answer. A blocking
    // question loops on the pump until it is answered.
    virtual int alert(AlertKind kind, const std::string& message, const std::string& informative) = 0;
};

// The backend in use (null before one is installed).
App* app();
void set_app(App* a);

}  // namespace dorir::winsys
