#pragma once

#include <QApplication>

#include <functional>
#include <string>

namespace sg {

// The application object of the programs. It keeps the raw argv bytes for ParamStr, starts Qt on
// its offscreen platform when there is no display, and does not end when a window closes (the
// programs have no main window to close). An exception thrown by a handler never crosses the Qt
// event loop; it ends up here and goes to OnException (by default a message box "Chyba" with its
// text), and the program goes on.
class TGuardedApplication : public QApplication {
public:
    TGuardedApplication(int& argc, char** argv);
    ~TGuardedApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Windows-1250 text of the exception.
    std::function<void(const std::string& message)> OnException;
};

}  // namespace sg
