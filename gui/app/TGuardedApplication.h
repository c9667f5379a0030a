#pragma once

#include <QApplication>

#include <exception>
#include <functional>
#include <string>

namespace sg {

// The application object of the programs. It keeps the raw argv bytes for ParamStr, starts Qt on
// its offscreen platform when there is no display, gives Qt's own dialogs their Czech texts, keeps
// every window wholly on its screen (TScreenKeeper), and does not end when a window closes (a
// program ends its event loop itself). An exception thrown by a handler never crosses the Qt
// event loop; it ends up here and goes to OnException (by default the exception report with its
// error log, see HandleApplicationException), and the program goes on.
class TGuardedApplication : public QApplication {
public:
    TGuardedApplication(int& argc, char** argv);
    ~TGuardedApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    std::function<void(const std::exception& error)> OnException;
};

}  // namespace sg
