#include "WindowSystem.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

// On X11 the toolkit queues its requests on the xcb connection and sends
// them when the event loop next turns. A command that runs inside one event
// handler never lets it turn, so it sends them itself.
void FlushWindowSystem() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 != nullptr && x11->connection() != nullptr) xcb_flush(x11->connection());
}
