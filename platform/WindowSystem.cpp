#include "WindowSystem.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

// On X11 the toolkit queues its requests on the xcb connection and sends
// them when it sees fit, normally when the event loop turns. A command runs
// inside one event handler and never lets it turn, so what must show at once
// is sent here rather than left to the toolkit's habits.
void FlushWindowSystem() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 != nullptr && x11->connection() != nullptr) xcb_flush(x11->connection());
}
