// Small helpers the editor's dialogs share: running a handler under the default error handler, text colours.
#pragma once

#include "platform/ui/application.h"

#include <QColor>
#include <QPalette>
#include <QWidget>
#include <utility>

// Runs an event handler so that an error goes to the application's default handler, as the
// main window's commands do.
template <typename F>
void runGuarded(F&& handler)
{
    platform::TApplication::instance()->guarded(std::forward<F>(handler));
}

// The colour a control draws its text in (captions of labels, check boxes, buttons, groups).
inline void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}
