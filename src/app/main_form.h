#pragma once

#include <QWidget>

#include "app/services.h"

// The program's one main window.
class TMainForm : public QWidget {
    Q_OBJECT

public:
    explicit TMainForm(Services services, QWidget* parent = nullptr);

    const Services& services() const { return Services_; }

private:
    Services Services_;
};
