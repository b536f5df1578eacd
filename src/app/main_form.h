#pragma once

#include <QWidget>

#include <functional>

#include "app/services.h"

// The program's one main window.
class TMainForm : public QWidget {
    Q_OBJECT

public:
    explicit TMainForm(Services services, QWidget* parent = nullptr);

    const Services& services() const { return Services_; }

    // Runs an event handler; an error that escapes it is shown in the stop-icon box and the
    // program goes on. Every handler is connected through this, so no exception reaches Qt.
    void RunHandler(const std::function<void()>& handler);

    // Another copy of the program asked for this window: show it and bring it to the front.
    void ActivateFromOtherCopy();

private:
    Services Services_;
};
