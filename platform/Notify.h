#pragma once
// Event handlers of components: a callable that receives the component the
// event happened to.

#include <QObject>
#include <functional>

using TObject = QObject;
using TNotifyEvent = std::function<void(TObject* sender)>;
